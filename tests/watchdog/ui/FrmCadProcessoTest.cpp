/*
 * Drives the list editor window TFrmCadProcesso through Qt Test. Most tests write the CAMINHOS
 * value of setup.ini into a fresh temporary folder and open the form over a FakePlatform whose
 * exePath lies in that folder. They then work the form's widgets, found by object name, and close
 * it to read back what was written. ModalAnswers queues the answers for the message boxes that
 * adding, removing and closing raise. The last two tests also hand the form a ProcessCheck, whose
 * states the grid shows as tooltips and icons.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "base/Formats.h"
#include "support/Child.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"
#include "support/PlatformInFolder.h"
#include "support/StartedPrograms.h"
#include "support/TempFolder.h"
#include "watchdog/ProcessCheck.h"
#include "watchdog/ui/FileNameEdit.h"
#include "watchdog/ui/uFrmCadProcesso.h"

using Rows = QStringList;

class FrmCadProcessoTest : public QObject {
    Q_OBJECT

private slots:
    // A new folder for each test. exePath points into it, so the form looks for setup.ini there
    // and not beside the real executable.
    void init() {
        folder_ = std::make_unique<TempFolder>();
        fake_.exePath = folder_->file("tresmon");
    }
    // The form is destroyed first, so anything it does on destruction still finds its folder.
    void cleanup() {
        form_.reset();
        folder_.reset();
    }

    // Opening alone already writes the section with an empty CAMINHOS, before any close. The grid
    // then shows a single empty row to type into.
    void openingWithoutSetupIni() {
        Open();
        QCOMPARE(form_->windowTitle(), QStringLiteral("Executáveis a serem monitorados"));
        QCOMPARE(Ini(), std::string("[EXECUTAVEL]\r\nCAMINHOS=\r\n"));
        QCOMPARE(GridRows(), Rows{""});
        // The label, the field and the button side by side, none touching another.
        QLabel* label = form_->findChild<QLabel*>();
        QVERIFY(label);
        QWidget* field = form_->findChild<QWidget*>(QStringLiteral("edtCaminhoExecutavel"));
        QWidget* button = form_->findChild<QWidget*>(QStringLiteral("btnIncluir"));
        // Each widget's right edge must be more than 4 pixels left of the next one's left edge.
        // The label must also be at least as wide as its text needs.
        QVERIFY(label->geometry().right() + 4 < field->geometry().left());
        QVERIFY(field->geometry().right() + 4 < button->geometry().left());
        QVERIFY(label->width() >= label->sizeHint().width());
        // Tab goes round: button, path field, grid, and out of the grid back to the button.
        form_->show();
        // Key clicks only move focus in an active window, so the test waits for activation before
        // pressing Tab.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        button->setFocus();
        // Focus can land in an unnamed inner widget, such as the edit's line edit or the table's
        // viewport. The lambda therefore climbs to the nearest ancestor with an object name.
        const auto where = [] {  // the named widget the focus is in
            QWidget* w = QApplication::focusWidget();
            while (w && w->objectName().isEmpty()) w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        QStringList tabs;
        for (int i = 0; i < 4; ++i) {
            tabs << where();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Four Tabs record four stops. The fourth is btnIncluir again, which shows the grid hands
        // focus back to the button instead of keeping it.
        QCOMPARE(tabs, (QStringList{"btnIncluir", "edtCaminhoExecutavel", "Grid", "btnIncluir"}));
        SetCurrent(0);
        // Emitting aboutToShow runs the menu's enabling code without popping up a menu that would
        // block the test. With only the empty row current, Excluir stays disabled.
        emit popMenuGrid()->aboutToShow();  // what opening the menu runs first
        QVERIFY(!popExcluir()->isEnabled());
        Close();
        // Closing with nothing changed leaves the file exactly as opening wrote it.
        QCOMPARE(Ini(), std::string("[EXECUTAVEL]\r\nCAMINHOS=\r\n"));
    }

    // Tab leaves a grid of several programs from any row, back to the button: it never walks
    // the rows.
    void tabLeavesAFullGrid() {
        // Three rows and the current row is the first. A single Tab must reach the button, not row
        // two.
        Store("/a|/b|/c");
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Grid()->setFocus();
        SetCurrent(0);
        QTest::keyClick(Grid(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        QCOMPARE(w ? w->objectName() : QString(), QStringLiteral("btnIncluir"));
        Close();
    }

    // Columns are: the stored value, the texts typed one after another, the rows expected, and the
    // CAMINHOS value written at closing. A duplicate is kept as a second row. Quotes and
    // surrounding blanks are stripped. `/x|` loads an empty bottom row, and that row is filled by
    // `/z` instead of a new row being appended.
    void adding_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("written");
        QTest::newRow("to an empty list")
            << "" << QStringList{"/opt/a"} << Rows{"/opt/a"} << "/opt/a";
        QTest::newRow("twice") << "" << QStringList{"/opt/a", "/opt/a"} << Rows{"/opt/a", "/opt/a"}
                               << "/opt/a|/opt/a";
        QTest::newRow("after stored ones")
            << "/x|/y" << QStringList{"/z"} << Rows{"/x", "/y", "/z"} << "/x|/y|/z";
        QTest::newRow("quoted, with blanks")
            << "" << QStringList{" \"/opt/a b/x\" "} << Rows{"/opt/a b/x"} << "/opt/a b/x";
        QTest::newRow("into the empty bottom row")
            << "/x|" << QStringList{"/z"} << Rows{"/x", "/z"} << "/x|/z";
    }
    void adding() {
        QFETCH(QString, stored);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, written);
        Store(stored);
        Open();
        for (const QString& text : typed) {
            edtCaminhoExecutavel()->setText(text);
            // After each accepted path the edit is emptied, ready for the next one.
            QTest::keyClick(btnIncluir(), Qt::Key_Return);  // Enter on the button presses it
            QVERIFY(edtCaminhoExecutavel()->text().isEmpty());
        }
        QCOMPARE(GridRows(), rows);
        Close();
        QCOMPARE(Stored(), written);
    }

    // Empty text, blanks only, and a pair of empty quotes all count as nothing to add once trimmed
    // and unquoted.
    void emptyEditIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("empty quotes") << "\"\"";
    }
    void emptyEditIsRefused() {
        QFETCH(QString, typed);
        Store("/x");
        Open();
        edtCaminhoExecutavel()->setText(typed);
        // The queued Ok closes the warning box. Its title and text are recorded for the checks
        // below, and the grid stays as it was.
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        btnIncluir()->click();
        QCOMPARE(answers.titles, QStringList{"Inclusão de executável"});
        QCOMPARE(answers.texts, QStringList{"Preencha o campo para incluir!"});
        QCOMPARE(GridRows(), Rows{"/x"});
    }

    // Removing the only entry leaves one empty row rather than an empty grid. Answering No leaves
    // all three rows.
    void removing_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("the only entry") << "/a" << 0 << int(QMessageBox::Yes) << Rows{""};
        QTest::newRow("the middle of three")
            << "/a|/b|/c" << 1 << int(QMessageBox::Yes) << Rows{"/a", "/c"};
        QTest::newRow("answered No")
            << "/a|/b|/c" << 1 << int(QMessageBox::No) << Rows{"/a", "/b", "/c"};
    }
    void removing() {
        QFETCH(QString, stored);
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        Store(stored);
        Open();
        SetCurrent(row);
        emit popMenuGrid()->aboutToShow();  // what opening the menu runs first
        // On a filled row the menu enables Excluir, unlike on the empty row in
        // openingWithoutSetupIni.
        QVERIFY(popExcluir()->isEnabled());
        ModalAnswers answers;
        answers.then(ModalAnswers::click(answer));
        popExcluir()->trigger();
        QCOMPARE(answers.texts, QStringList{"Deseja realmente excluir o registro selecionado?"});
        QCOMPARE(GridRows(), rows);
    }

    // An empty element in the middle is dropped on load and not written back. A trailing separator
    // becomes an empty bottom row and is written back as `/a|/b|`.
    void storedValuesLoad_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty element in the middle") << "/a||/b" << Rows{"/a", "/b"} << "/a|/b";
        QTest::newRow("ending with the separator") << "/a|/b|" << Rows{"/a", "/b", ""} << "/a|/b|";
    }
    void storedValuesLoad() {
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        QFETCH(QString, written);
        Store(stored);
        Open();
        QCOMPARE(GridRows(), rows);
        Close();
        QCOMPARE(Stored(), written);
    }

    // Open and close rewrite the value: the quotes and blanks around the path are dropped. The
    // comment line and the blank before `=` are kept. Stored() cannot be used here because it
    // looks for `CAMINHOS=` without the blank.
    void openAndCloseRewritesTheFile() {
        folder_->write("setup.ini", "; lista\r\n[EXECUTAVEL]\r\nCAMINHOS = \"/opt/a\" \r\n");
        Open();
        Close();
        QCOMPARE(Ini(), std::string("; lista\r\n[EXECUTAVEL]\r\nCAMINHOS =/opt/a\r\n"));
    }

    // Three rounds of opening and closing keep the stored order, with no sorting.
    void orderKeptOverThreeOpenings() {
        Store("/c|/a|/b");
        for (int i = 0; i < 3; ++i) {
            Open();
            QCOMPARE(GridRows(), (Rows{"/c", "/a", "/b"}));
            Close();
        }
        QCOMPARE(Stored(), QStringLiteral("/c|/a|/b"));
    }

    // A file URL becomes its local path. Text holding a file URL is converted the same way. Quoted
    // text is shown as dropped, and its quotes only go when it is added.
    void droppedPathsFillTheEdit_data() {
        QTest::addColumn<bool>("asUrl");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file URL") << true << "/opt/a b/x"
                                  << "/opt/a b/x";
        QTest::newRow("file URL as text") << false << "file:///opt/c/y"
                                          << "/opt/c/y";
        QTest::newRow("quoted text") << false << "\"/opt/a b/x\""
                                     << "\"/opt/a b/x\"";
    }
    void droppedPathsFillTheEdit() {
        QFETCH(bool, asUrl);
        QFETCH(QString, payload);
        QFETCH(QString, shown);
        Open();
        QLineEdit* edit = edtCaminhoExecutavel()->lineEdit();
        QMimeData mime;
        if (asUrl)
            mime.setUrls({QUrl::fromLocalFile(payload)});
        else
            mime.setText(payload);
        // The enter event is sent before the drop, in the order a real drag delivers them.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QCOMPARE(edit->text(), shown);
        btnIncluir()->click();
        Close();
        // The payload containing `c/y` must be stored as `/opt/c/y`. The others must be stored as
        // `/opt/a b/x`, without quotes.
        QCOMPARE(Stored(), QStringLiteral("/opt/") + (payload.contains("c/y") ? "c/y" : "a b/x"));
    }

    // The start folder is the typed path's parent, with quotes dropped, when that parent exists. A
    // parent that does not exist, or empty text, gives an empty string.
    void browseStartsInTheTypedPathsFolder() {
        const QString folder = QString::fromStdString(folder_->path());
        QCOMPARE(FileNameEdit::StartFolder(folder + "/prog"), folder);
        QCOMPARE(FileNameEdit::StartFolder("\"" + folder + "/prog\""), folder);
        QCOMPARE(FileNameEdit::StartFolder(folder + "/nao-existe/prog"), QString());
        QCOMPARE(FileNameEdit::StartFolder(""), QString());
    }

    // Another account's copy of the program stores the list while this editor is open: the
    // closing keeps the program it added and the removal it made, and adds and removes what
    // the clerk here did.
    void theClosingKeepsWhatAnotherCopyStoredMeanwhile() {
        // Traced example. Stored `/a|/b|/c`; here `/aqui` is added and `/a` removed. Meanwhile the
        // file becomes `/a|/b|/la`. Closing writes the file's current list, minus this editor's
        // removal and plus its addition at the end: `/b|/la|/aqui`.
        Store("/a|/b|/c");
        Open();
        edtCaminhoExecutavel()->setText("/aqui");
        btnIncluir()->click();
        SetCurrent(0);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        // Triggering the action directly, without aboutToShow, still removes the current row after
        // the Yes answer.
        Child<QAction>(form_.get(), "popExcluir")->trigger();  // /a goes here
        QCOMPARE(GridRows(), (Rows{"/b", "/c", "/aqui"}));
        Store("/a|/b|/la");  // there: /c removed, /la added
        Close();
        QCOMPARE(Stored(), QStringLiteral("/b|/la|/aqui"));
    }

    // setup.ini is replaced by a folder, so the write at closing fails whatever the permissions.
    // The first box reports the failure. The second asks whether to close anyway.
    void aFailedWriteAtClosingAsksBeforeClosing() {
        Store("/a");
        Open();
        edtCaminhoExecutavel()->setText("/b");
        btnIncluir()->click();
        // setup.ini turned into a folder: no user, not even root, can write it.
        std::filesystem::remove(folder_->file("setup.ini"));
        std::filesystem::create_directory(folder_->file("setup.ini"));
        const QString question = QStringLiteral(
            "Não foi possível gravar a lista. Fechar assim mesmo? As alterações serão perdidas.");
        ModalAnswers answers;
        // Ok dismisses the error box. Return then picks the question's default button, "Não", so
        // the window stays open with its rows.
        answers.then(ModalAnswers::click(QMessageBox::Ok))
            .then(ModalAnswers::press(Qt::Key_Return));  // Enter answers "Não": edits kept
        form_->close();
        QCOMPARE(answers.texts,
                 (QStringList{"Unable to write to " +
                                  QString::fromStdString(folder_->file("setup.ini")) + ".",
                              question}));
        QVERIFY(form_->isVisible());
        QCOMPARE(GridRows(), (Rows{"/a", "/b"}));
        // With the folder gone, the next close can create setup.ini and writes the kept rows
        // `/a|/b`.
        std::filesystem::remove(folder_->file("setup.ini"));  // fixed: the next closing works
        Close();
        QCOMPARE(Stored(), QStringLiteral("/a|/b"));

        // Never writable: "Sim" closes the window, and nothing is written.
        Open();
        // Second round: answering Yes closes the window and writes nothing, so setup.ini is still
        // a folder afterwards.
        std::filesystem::remove(folder_->file("setup.ini"));
        std::filesystem::create_directory(folder_->file("setup.ini"));
        answers.then(ModalAnswers::click(QMessageBox::Ok))
            .then(ModalAnswers::click(QMessageBox::Yes));
        form_->close();
        QVERIFY(!form_->isVisible());
        QCOMPARE(answers.texts.last(), question);
        QVERIFY(std::filesystem::is_directory(folder_->file("setup.ini")));
    }

    void aSecondOpeningBringsTheOpenEditorForward() {
        int editors = 0;
        // The timer fires while the first Abrir is still running. That first call only returns
        // once its window is closed, at the end of this lambda.
        QTimer::singleShot(0, [&] {
            TFrmCadProcesso* first = FrmCadProcesso;
            QVERIFY(first);
            Child<FileNameEdit>(first, "edtCaminhoExecutavel")->setText("/typed");
            // A second Abrir while an editor is open creates no new form. FrmCadProcesso still
            // points to the first one, and the text typed there survives.
            TFrmCadProcesso::Abrir(fake_);
            QCOMPARE(FrmCadProcesso, first);
            QCOMPARE(Child<FileNameEdit>(first, "edtCaminhoExecutavel")->text(),
                     QStringLiteral("/typed"));
            // Exactly one top-level editor must exist at this point.
            for (QWidget* w : QApplication::topLevelWidgets())
                editors += qobject_cast<TFrmCadProcesso*>(w) != nullptr;
            first->close();
        });
        TFrmCadProcesso::Abrir(fake_);
        QCOMPARE(editors, 1);
        // Once the window is closed, FrmCadProcesso is cleared.
        QCOMPARE(FrmCadProcesso, nullptr);
    }

    // "|" joins the stored paths: a path holding it is refused, and the edit keeps it for the
    // clerk to correct.
    void aPathWithTheSeparatorIsRefused() {
        // The edit keeps `/opt/b|c` after the refusal, so the clerk can correct it rather than
        // retype it.
        Store("/opt/a");
        Open();
        edtCaminhoExecutavel()->setText("/opt/b|c");
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        btnIncluir()->click();
        QCOMPARE(answers.texts, QStringList{"O caminho não pode conter |"});
        QCOMPARE(GridRows(), Rows{"/opt/a"});
        QCOMPARE(edtCaminhoExecutavel()->text(), QStringLiteral("/opt/b|c"));
        Close();
        QCOMPARE(Stored(), QStringLiteral("/opt/a"));
    }

    // A stored path that is no valid text (a Latin-1 name, on Linux where a path is bytes)
    // comes back byte for byte, whatever the editor did around it.
    void storedBytesSurviveTheEditor() {
        // The path is raw bytes written straight into the file. After one row is removed and one
        // added, the same bytes must come out in the first position.
        const std::string latin1 = "/opt/Recep\xE7\xE3o/leitor";
        folder_->write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + latin1 + "|/opt/x|/opt/y\r\n");
        Open();
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        popExcluir()->trigger();
        edtCaminhoExecutavel()->setText("/opt/z");
        btnIncluir()->click();
        Close();
        QCOMPARE(Ini(), "[EXECUTAVEL]\r\nCAMINHOS=" + latin1 + "|/opt/y|/opt/z\r\n");
    }

    // With the watchdog given: a running, a stopped and a missing entry, each marked by its
    // icon and tooltip, refreshed while the window is open; the stored list and the window's
    // size stay as they were.
    void eachEntrysStateIsShown() {
        // Each sleeper gets its own folder. It watches for a `stop` file in its working directory,
        // so separate folders let the test stop one without the other.
        PlatformInFolder platform(folder_->path());
        MockClock clock(EncodeDate(2026, 12, 12) + EncodeTime(8, 0, 0, 0));
        watchdog::ProcessCheck check(platform, clock);
        for (const char* name : {"vigiado", "parado"}) {
            std::filesystem::create_directories(folder_->file(name));
            std::filesystem::copy_file(TRESMON_SLEEPER,
                                       folder_->file(std::string(name) + "/" + name));
        }
        const QString listed = QString::fromStdString(folder_->file("vigiado/vigiado") + "|" +
                                                      folder_->file("parado/parado") + "|" +
                                                      folder_->file("nada/ausente"));
        Store(listed);
        // One pass starts both sleepers and logs `nada/ausente` as failing, which gives the third
        // row its missing state.
        check.ProgramaAberto();  // starts both sleepers
        // The destructor writes both stop files. The sleepers therefore end even when a failed
        // QVERIFY leaves the test early.
        struct StopBoth {        // whatever happens, no sleeper outlives the test
            TempFolder& folder;
            ~StopBoth() {
                std::ofstream(folder.file("vigiado/stop"));
                std::ofstream(folder.file("parado/stop"));
            }
        } stopBoth{*folder_};
        QVERIFY(
            WaitFor([&] { return Running(platform, "vigiado") && Running(platform, "parado"); }));
        // Stopping `parado` after its start gives the "Parado" state: started by this program but
        // not running now.
        std::ofstream(folder_->file("parado/stop"));
        QVERIFY(WaitFor([&] { return !Running(platform, "parado"); }));

        // Passing &check makes the form show each row's state. Open() passes no check, so its grid
        // shows no states.
        form_ = std::make_unique<TFrmCadProcesso>(platform, &check);
        form_->Preparar();
        form_->show();
        const auto tip = [&](int row) { return Cell(row, Qt::ToolTipRole).toString(); };
        const QString opened =
            QStringLiteral("Última abertura por este programa: 12/12/2026 08:00:00");
        // QTRY waits for the first refresh. The time shown is the mock clock's reading when the
        // pass started the program.
        QTRY_VERIFY(tip(0).startsWith(QStringLiteral("Em execução\n") + opened));
        QVERIFY2(tip(1).startsWith(QStringLiteral("Parado\n") + opened), qPrintable(tip(1)));
        QVERIFY(tip(1).endsWith(QStringLiteral("Aberturas hoje: 1")));
        QVERIFY2(tip(2).startsWith(QStringLiteral("Arquivo não encontrado\nNão foi aberto")),
                 qPrintable(tip(2)));
        // The icons are compared as pixels. The running and missing states must draw different
        // dots.
        const QImage running = Dot(0);
        const QImage missing = Dot(2);
        QVERIFY(!running.isNull() && running != missing);

        // The watched program ends while the window is open.
        std::ofstream(folder_->file("vigiado/stop"));
        // The window keeps refreshing while open, so row 0 turns "Parado" within ten seconds of
        // the sleeper ending.
        QTRY_VERIFY_WITH_TIMEOUT(tip(0).startsWith(QStringLiteral("Parado\n")), 10000);

        // Adding the state display leaves the window at its 478 by 300 size.
        QCOMPARE(form_->size(), QSize(478, 300));
        Close();
        QCOMPARE(Stored(), listed);
    }

    // A program that keeps ending is marked "Reiniciando sem parar", with an icon of its own,
    // even while it happens to be up, until it has stayed up ten minutes.
    void aProgramInARestartLoopIsMarkedUntilItStaysUp() {
        // Six passes 30 seconds apart, with `caindo` never running, start it six times within ten
        // minutes. That makes a restart loop.
        MockClock clock(EncodeDate(2026, 12, 12) + EncodeTime(8, 0, 0, 0));
        watchdog::ProcessCheck check(fake_, clock);
        Store(QStringLiteral("/opt/caindo/caindo|/opt/leitor/leitor"));
        fake_.processes = std::vector<platform::RunningName>{"leitor"};
        for (int pass = 0; pass < 6; ++pass) {
            check.ProgramaAberto();
            clock.AdvanceSeconds(30);
        }
        // `caindo` now shows as running, yet row 0 still says "Reiniciando sem parar" with its own
        // icon.
        fake_.processes = std::vector<platform::RunningName>{"leitor", "caindo"};
        form_ = std::make_unique<TFrmCadProcesso>(fake_, &check);
        form_->Preparar();
        form_->show();
        const auto tip = [&](int row) { return Cell(row, Qt::ToolTipRole).toString(); };
        QTRY_VERIFY(tip(0).startsWith(QStringLiteral("Reiniciando sem parar\n")));
        QVERIFY2(tip(0).endsWith(QStringLiteral("Aberturas hoje: 6")), qPrintable(tip(0)));
        const QImage looping = Dot(0);
        QTRY_VERIFY(tip(1).startsWith(QStringLiteral("Em execução")));
        QVERIFY(looping != Dot(1));
        // Ten minutes after its last start, it is simply running.
        clock.AdvanceSeconds(10 * 60);
        QTRY_VERIFY(tip(0).startsWith(QStringLiteral("Em execução")));
        QCOMPARE(Dot(0), Dot(1));
    }

private:
    // Writes a whole new setup.ini holding only the section and the value, with the value's UTF-8
    // bytes as they are.
    void Store(const QString& value) {
        folder_->write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + value.toStdString() + "\r\n");
    }
    std::string Ini() const { return folder_->read("setup.ini"); }
    // Returns the text between `CAMINHOS=` (9 characters) and the next carriage return.
    QString Stored() const {
        const std::string ini = Ini();
        const std::size_t at = ini.find("CAMINHOS=");
        return QString::fromStdString(ini.substr(at + 9, ini.find('\r', at) - at - 9));
    }
    // Opens a form without a watchdog. Preparar runs before show.
    void Open() {
        form_ = std::make_unique<TFrmCadProcesso>(fake_);
        form_->Preparar();
        form_->show();
    }
    // Checks the window really hid, since closing can be refused, as when the write fails. Only
    // then is the form destroyed.
    void Close() {
        form_->close();
        QVERIFY(!form_->isVisible());
        form_.reset();
    }
    QTableView* Grid() const { return Child<QTableView>(form_.get(), "Grid"); }
    void SetCurrent(int row) const { Grid()->setCurrentIndex(Grid()->model()->index(row, 0)); }
    QVariant Cell(int row, int role) const { return Grid()->model()->index(row, 0).data(role); }
    // The state's dot beside a row.
    QImage Dot(int row) const {
        return qvariant_cast<QIcon>(Cell(row, Qt::DecorationRole)).pixmap(12).toImage();
    }
    QAction* popExcluir() const { return Child<QAction>(form_.get(), "popExcluir"); }
    FileNameEdit* edtCaminhoExecutavel() const {
        return Child<FileNameEdit>(form_.get(), "edtCaminhoExecutavel");
    }
    QPushButton* btnIncluir() const { return Child<QPushButton>(form_.get(), "btnIncluir"); }
    QMenu* popMenuGrid() const { return Child<QMenu>(form_.get(), "popMenuGrid"); }
    // Reads the display text of column 0 for every row, the empty bottom row included.
    Rows GridRows() const {
        Rows rows;
        for (int r = 0; r < Grid()->model()->rowCount(); ++r)
            rows << Cell(r, Qt::DisplayRole).toString();
        return rows;
    }

    std::unique_ptr<TempFolder> folder_;
    platform::FakePlatform fake_;
    std::unique_ptr<TFrmCadProcesso> form_;
};

// QTEST_MAIN creates the QApplication and runs each private slot as a test, calling init before
// and cleanup after each. The moc include is needed because this Q_OBJECT class is declared in the
// .cpp file.
QTEST_MAIN(FrmCadProcessoTest)
#include "FrmCadProcessoTest.moc"
