/*
 * Runs AlarmSound under Qt Test with a silent WAV file written to a temporary folder. One slot
 * checks that the Qt Multimedia library is mapped into the process only once a sound plays. The
 * other checks that PlayFourTimes returns after its first start and reaches four starts about a
 * second apart, whether or not the file exists.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "wakeup/ui/AlarmSound.h"

namespace {

// A quarter second of silence, 8 kHz mono 8-bit.
QByteArray SilentWav() {
    const quint32 samples = 2000;
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        wav.append(char(v & 0xFF));
        wav.append(char(v >> 8));
    };
    // Standard RIFF layout: a chunk size of 36 plus the data, then a 16-byte fmt chunk giving PCM,
    // one channel, 8000 samples and 8000 bytes a second, and one-byte blocks of 8 bits. The data
    // chunk follows, and 0x80 is silence for unsigned 8-bit samples.
    wav.append("RIFF");
    u32(36 + samples);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav.append("data");
    u32(samples);
    wav.append(QByteArray(samples, char(0x80)));
    return wav;
}

// Whether this process has mapped Qt Multimedia's library.
bool MultimediaLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

}  // namespace

class AlarmSoundTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing before it has played.
    void theSoundLibrariesLoadAtTheFirstAlarm() {
        QTemporaryDir dir;
        const QString path = dir.filePath("despertar.wav");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SilentWav());
        file.close();
        AlarmSound sound;
        QVERIFY(!MultimediaLoaded());
        sound.PlayFourTimes(path);
        QVERIFY(MultimediaLoaded());
    }

    void fourStartsOneSecondApartWithoutBlocking_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("a real sound") << true;
        QTest::newRow("a file that vanished") << false;
    }
    void fourStartsOneSecondApartWithoutBlocking() {
        QFETCH(bool, fileExists);
        QTemporaryDir dir;
        const QString path = dir.filePath("despertar.wav");
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(SilentWav());
        }
        AlarmSound sound;
        QElapsedTimer timer;
        timer.start();
        sound.PlayFourTimes(path);
        QCOMPARE(sound.starts(), 1);  // returned before the second start
        QTRY_COMPARE_WITH_TIMEOUT(sound.starts(), 4, 5000);
        // Four starts a second apart span three seconds, so 2900 ms leaves some slack. The QTRY
        // wait above processes events while PlayFourTimes has already returned.
        QVERIFY(timer.elapsed() >= 2900);  // the starts are a second apart
    }
};

QTEST_MAIN(AlarmSoundTest)
#include "AlarmSoundTest.moc"
