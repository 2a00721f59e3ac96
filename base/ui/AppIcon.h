#pragma once

#include <QIcon>

// The program's own icon, drawn in code so the tray always has one.
QIcon AppIcon();

// The same clock in alarm colours, which the tray alternates with the icon while a call waits
// for an answer.
QIcon AttentionIcon();
