#pragma once

#include <QDateEdit>

// A date field as Windows' date picker: Tab leaves it at once, and the left and right arrows
// move between day, month and year.
class DateFieldEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};
