// The window font shipped beside the executable: loaded from its folder; a missing folder or
// a file that is no font is no failure.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include "base/ui/WindowLook.h"

class WindowFontTest : public QObject {
    Q_OBJECT

private slots:
    // Each case's fonts go with it: a font added from a folder since removed would otherwise
    // stand in for the system's own in a later case.
    void cleanup() { QFontDatabase::removeAllApplicationFonts(); }

    void fontsComeFromTheirFolder_data() {
        QTest::addColumn<QStringList>("files");  // copied in; "junk.ttf" holds no font
        QTest::addColumn<int>("added");
        QTest::newRow("Roboto, regular and bold")
            << QStringList{"Roboto-Regular.ttf", "Roboto-Bold.ttf"} << 2;
        QTest::newRow("a file that is no font") << QStringList{"junk.ttf"} << 0;
        QTest::newRow("an empty folder") << QStringList{} << 0;
    }
    void fontsComeFromTheirFolder() {
        QFETCH(QStringList, files);
        QFETCH(int, added);
        QTemporaryDir folder;
        for (const QString& file : files) {
            if (file == "junk.ttf") {
                QFile junk(folder.filePath(file));
                QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("no font") > 0);
            } else {
                QVERIFY(QFile::copy(TRESMON_ROBOTO_DIR "/" + file, folder.filePath(file)));
            }
        }
        QCOMPARE(AddFontsFrom(folder.path()), added);
    }

    void aMissingFolderIsNoFailure() {
        QCOMPARE(AddFontsFrom(QDir::temp().filePath("no-such-folder-of-fonts")), 0);
        // The system's own Roboto (Debian's fonts-roboto) answers without the folder.
        LoadWindowFont(QDir::temp().filePath("no-such-folder-of-fonts"));
        QCOMPARE(QFontInfo(Roboto(12)).family(), QStringLiteral("Roboto"));
    }
};

QTEST_MAIN(WindowFontTest)
#include "WindowFontTest.moc"
