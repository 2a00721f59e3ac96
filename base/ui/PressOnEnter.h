#pragma once

class QPushButton;

// Enter on the focused button presses it, as on Windows (Space already does), without making
// it the dialog's default button: Enter in a field keeps its own meaning.
void PressOnEnter(QPushButton* button);
