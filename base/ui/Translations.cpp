#include "base/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallPortuguese(QCoreApplication& app) {
    // Qt's own folder, else a "translations" folder beside the executable (a Windows install).
    return InstallPortuguese(
        app, {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")});
}

bool InstallPortuguese(QCoreApplication& app, const QStringList& folders) {
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(portugues);
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
