#pragma once

#include <QStringList>

class QCoreApplication;

// Makes Brazilian Portuguese the program's language whatever the machine's: the default locale
// (month and day names of the calendar) and Qt's own texts (standard buttons, the file
// dialog). The date and time formats still come from the user's regional settings. True when
// Qt's translation was found; without it the standard texts stay in English and nothing fails.
bool InstallPortuguese(QCoreApplication& app);
// The same, looking for Qt's translation in `folders` only.
bool InstallPortuguese(QCoreApplication& app, const QStringList& folders);
