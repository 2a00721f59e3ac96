/*
 * Drives RunProgram from start to end with a FakePlatform and a MockClock fixed at kAgora. Each
 * test checks the exit code, that the global FrmGerenciadorExecutaveis ends up null, and the state
 * of the instance lock named "TFrmGerenciadorExecutaveis" before, during and after the run. Modal
 * boxes are answered by a ModalAnswers made before the call, whose texts and titles the checks
 * compare afterwards, so a test that expects a box queues its answer before calling RunProgram.
 * The full-run case instead queues its steps on a zero-delay timer, so they run only once the
 * program's event loop is going.
 */
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "base/Formats.h"
#include "shell/uFrmGerenciador.h"
#include "support/CallsFileText.h"
#include "support/Child.h"
#include "support/FakePlatform.h"
#include "support/LoopDeadline.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"
#include "support/TempFolder.h"

namespace {

// The moment the MockClock reports in every test. With the fake's regional formats, the full run
// expects it in the first log line as 2024-12-09 14:30:05.
const TDateTime kAgora = EncodeDate(2024, 12, 9) + EncodeTime(14, 30, 5, 0);

// Throws from the lock request, so the failure happens inside RunProgram's start and its message
// reaches the error box. The expected box text is the thrown message with a final period added.
class ThrowingPlatform : public platform::FakePlatform {
public:
    std::unique_ptr<platform::InstanceLock> acquireInstanceLock(const std::string&) override {
        throw std::runtime_error("Falha simulada na partida");
    }
};

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // The lock is already taken, as a running copy would hold it. RunProgram must return 0 without
    // making the tray window, any top-level widget or any box.
    void aSecondStartEndsSilentlyWithZero() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        auto held = fake.acquireInstanceLock("TFrmGerenciadorExecutaveis");
        ModalAnswers answers;
        QCOMPARE(RunProgram(fake, clock), 0);
        QCOMPARE(FrmGerenciadorExecutaveis, nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(answers.titles.isEmpty());
    }

    // Ok is queued before the run. The exit code must be 1, and the only box text must be the
    // exception's message followed by a period.
    void anErrorAtStartShowsTheErrorBoxAndGivesOne() {
        ThrowingPlatform fake;
        MockClock clock(kAgora);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        QCOMPARE(RunProgram(fake, clock), 1);
        QCOMPARE(answers.texts, QStringList{"Falha simulada na partida."});
        QCOMPARE(FrmGerenciadorExecutaveis, nullptr);
    }

    // A despertar.xml the program cannot work with stops the start: the tray window is gone
    // before the box, which names the file and why; the file is left as it was.
    void aWakeupFileItCannotUseEndsTheStartWithOne_data() {
        // Each row pairs the file's bytes with a fragment the box must contain. head and tail wrap
        // the TRESMON_CALL_FIELDS list into a full datapacket with no rows, and each case changes
        // that list in one way.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QByteArray head =
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET "
            "Version=\"2.0\"><METADATA><FIELDS>";
        const QByteArray fields = TRESMON_CALL_FIELDS;
        const QByteArray tail = "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>";
        // Cut off after METADATA, so the file cannot be parsed as a datapacket at all.
        QTest::newRow("unreadable") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><METADATA>")
                                    << "não pôde ser lido como pacote de dados";
        QByteArray noStatus = fields;
        // Dropping the DesStatus field leaves a well-formed file that lacks one field the program
        // requires.
        noStatus.replace("<FIELD attrname=\"DesStatus\" fieldtype=\"i4\"/>", "");
        QTest::newRow("a field missing")
            << head + noStatus + tail << "não pode ser usado: falta o campo 'DesStatus'";
        QByteArray textCode = fields;
        // DesCodigo is still present but is declared string instead of i4.
        textCode.replace("\"DesCodigo\" fieldtype=\"i4\"", "\"DesCodigo\" fieldtype=\"string\"");
        QTest::newRow("a field of another type")
            << head + textCode + tail << "o campo 'DesCodigo' é do tipo string, e não i4";
        // Adds one field whose name falls outside the code page: the file reads, but the name
        // cannot be written back.
        QTest::newRow("a field name outside the code page")
            << "\xEF\xBB\xBF" + head + fields + "<FIELD attrname=\"\xCE\xA9\" fieldtype=\"i4\"/>" +
                   tail
            << "o nome do campo Ω não pode ser gravado em Windows-1252";
    }
    void aWakeupFileItCannotUseEndsTheStartWithOne() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        // The file sits in a temporary folder next to the fake executable path, and the box must
        // name that same full path.
        TempFolder folder;
        folder.write("despertar.xml", bytes.toStdString());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        MockClock clock(kAgora);
        ModalAnswers answers;
        bool trayGoneBeforeTheBox = false;
        // Runs while the box is showing, so it records the state at that moment: the tray window
        // global already null and the lock already released. Only then does it click Ok.
        answers.then([&](QWidget* box) {
            trayGoneBeforeTheBox = FrmGerenciadorExecutaveis == nullptr &&
                                   !fake.lockHeld("TFrmGerenciadorExecutaveis");
            ModalAnswers::click(QMessageBox::Ok)(box);
        });
        // Exactly one box is expected. Its text must start with the file's full path and contain
        // the row's reason, and the file's bytes must be left unchanged.
        QCOMPARE(RunProgram(fake, clock), 1);
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts[0].startsWith("O arquivo " +
                                             QString::fromStdString(folder.file("despertar.xml"))),
                 qPrintable(answers.texts[0]));
        QVERIFY2(answers.texts[0].contains(why), qPrintable(answers.texts[0]));
        QVERIFY(trayGoneBeforeTheBox);
        QCOMPARE(folder.read("despertar.xml"), bytes.toStdString());
    }

    // Short date yyyy/mm/dd with separator '-', so the first log line must show the date as
    // 2024-12-09.
    void aWholeRunUsesTheRegionalFormatsAndEndsWithThePassword() {
        platform::FakePlatform fake;
        fake.formats.shortDate = "yyyy/mm/dd";
        fake.formats.dateSeparator = '-';
        MockClock clock(kAgora);
        QString log;
        bool lockHeldWhileRunning = false;
        // Fires once RunProgram's loop handles events. It reads the log and the lock while the
        // tray window exists, queues the typed password, then triggers Sair to end the run.
        QTimer::singleShot(0, [&] {
            QVERIFY(FrmGerenciadorExecutaveis);
            log = Child<QPlainTextEdit>(FrmGerenciadorExecutaveis, "memLog")->toPlainText();
            lockHeldWhileRunning = fake.lockHeld("TFrmGerenciadorExecutaveis");
            ModalAnswers answers;
            answers.then(ModalAnswers::type("A36383"));
            Child<QAction>(FrmGerenciadorExecutaveis, "Sair")->trigger();
        });
        // Read after RunProgram returns; the failure message treats an expired deadline as a
        // refused password.
        LoopDeadline deadline;
        QCOMPARE(RunProgram(fake, clock), 0);
        QVERIFY2(!deadline.expired(), "the run did not end: the password was refused");
        QCOMPARE(log.split('\n').first(),
                 QStringLiteral("Gerenciador iniciado 2024-12-09 14:30:05"));
        // The lock is held during the run and free after it, and the global is null again on the
        // way out.
        QVERIFY(lockHeldWhileRunning);
        QVERIFY(!fake.lockHeld("TFrmGerenciadorExecutaveis"));
        QCOMPARE(FrmGerenciadorExecutaveis, nullptr);
    }
};

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
