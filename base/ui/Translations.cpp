/*
 * Sets Brazilian Portuguese as the default locale and installs two translators on the application:
 * a fixed word list for the file dialog's icon provider, and Qt's qtbase translation from the
 * first folder holding it.
 */
#include "base/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

bool InstallPortuguese(QCoreApplication& app) {
    // Qt's own folder, else a "translations" folder beside the executable (a Windows install).
    return InstallPortuguese(
        app, {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")});
}

namespace {

// Words of Qt's file dialog that Qt's own Portuguese file lacks (its "Tipo" column said
// "Folder").
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> words[] = {
            {"Folder", "Pasta"},
            {"Drive", "Unidade"},
            {"Shortcut", "Atalho"},
            {"Unknown", "Desconhecido"},
        };
        for (const auto& [english, portugues] : words)
            if (qstrcmp(sourceText, english) == 0) return QString::fromUtf8(portugues);
        // A null QString means no match, so Qt moves on to the next translator or keeps the source
        // text.
        return {};
    }
};

}  // namespace

bool InstallPortuguese(QCoreApplication& app, const QStringList& folders) {
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(portugues);
    QCoreApplication::installTranslator(new MissingQtWords(&app));
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        // load builds the file name from the locale, as qtbase_pt_BR, and falls back to shorter
        // names such as qtbase_pt.
        if (translator->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    // No folder held the file and nothing was installed, so the translator is freed here.
    delete translator;
    return false;
}
