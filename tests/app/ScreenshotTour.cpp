// Not a test: takes screenshots of the real program on a virtual desk, one per window and box,
// for a person to look at. Usage: tresmon_screenshot_tour <folder for the PNG files>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "support/CallsFileText.h"
#include "support/ProgramCopy.h"
#include "support/TrayIconLooks.h"
#include "support/VirtualDesk.h"

namespace {

// A given call, one to come, a missed one; and tomorrow's busy night, 70 calls, two printed
// pages.
QByteArray Calls() {
    // Three hand-written rows: code 1 has status 1, code 2 is dated far ahead, and code 3 is on
    // the same past day with status still 0. DesHora carries hours and minutes followed by a fixed
    // tail.
    QByteArray rows =
        "<ROW DesCodigo=\"1\" DesData=\"20240105\" DesHora=\"07:00:00000\" "
        "DesApto=\"101\" DesPlaca=\"\" DesObs=\"CAF\xc9\" DesStatus=\"1\"/><ROW DesCodigo=\"2\" "
        "DesData=\"20991231\" DesHora=\"06:30:00000\" DesApto=\"305\" DesPlaca=\"ABC1D23\" "
        "DesObs=\"\" DesStatus=\"0\"/><ROW DesCodigo=\"3\" DesData=\"20240105\" "
        "DesHora=\"08:00:00000\" DesApto=\"202\" DesPlaca=\"\" DesObs=\"\" DesStatus=\"0\"/>";
    // Computed when the tour runs, so the 70 generated calls always fall on the day after the run.
    const QByteArray tomorrow = QDate::currentDate().addDays(1).toString("yyyyMMdd").toLatin1();
    // Six calls per hour at ten-minute steps. i=0 gives 00:00, i=5 gives 00:50, i=6 gives 01:00
    // and i=69 gives 11:30. Apartments run 400 to 469 and codes 10 to 79. Every seventh call (i=0,
    // 7, …, 63, ten in all) carries a note.
    for (int i = 0; i < 70; ++i)
        rows += QStringLiteral(
                    "<ROW DesCodigo=\"%1\" DesData=\"%2\" DesHora=\"%3:%4:00000\" "
                    "DesApto=\"%5\" DesPlaca=\"\" DesObs=\"%6\" DesStatus=\"0\"/>")
                    .arg(10 + i)
                    .arg(QString::fromLatin1(tomorrow))
                    .arg(i / 6, 2, 10, QLatin1Char('0'))
                    .arg(i % 6 * 10, 2, 10, QLatin1Char('0'))
                    .arg(400 + i)
                    .arg(i % 7 == 0 ? QStringLiteral("TAXI AS 06H") : QString())
                    .toLatin1();
    // The rows go straight after TRESMON_CALLS_HEAD, and only ROWDATA and DATAPACKET are closed
    // here.
    return TRESMON_CALLS_HEAD + rows + "</ROWDATA></DATAPACKET>";
}

// Prints the failed step to stderr and passes the result through. Callers can then either return
// on failure or use it as a plain condition and carry on.
bool Step(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "tour stopped: %s\n", what);
    return ok;
}

// Holds one copy of the program in its own temporary folder, runs it on a VirtualDesk and saves
// pictures into out_. When a program list is wanted, listPrograms has to run before start, because
// start launches at once.
class Tour {
public:
    Tour(VirtualDesk& desk, QString out) : desk_(desk), out_(std::move(out)) {}

    // Fails if the temporary folder was not made or despertar.xml could not be opened. The program
    // gets the desk's environment and the folder as working directory, and counts as started only
    // if it does so within five seconds.
    bool start(const QByteArray& calls) {
        if (!folder_.isValid()) return false;
        CopyProgramTo(TRESMON_EXECUTABLE, folder_.path());
        QFile file(folder_.filePath("despertar.xml"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(calls);
        file.close();
        program_.setProcessEnvironment(desk_.environment());
        program_.setWorkingDirectory(folder_.path());
        program_.start(folder_.filePath("tresmon"), {});
        return program_.waitForStarted(5000);
    }
    // After the kill, and only when the vigiado folder exists, creates an empty vigiado/stop file
    // meant for the sleeper the program may have started.
    void stop() {
        program_.kill();
        program_.waitForFinished(5000);
        QFile stop(folder_.filePath("vigiado/stop"));  // the listed sleeper, if it runs
        if (QDir(folder_.filePath("vigiado")).exists()) stop.open(QIODevice::WriteOnly);
    }
    // Before start(): three listed programs, one that keeps running, one that ends at once and
    // one whose file is not there.
    bool listPrograms() {
        QDir folder(folder_.path());
        // vigiado gets the sleeper and parado gets a copy of /bin/true. The third listed path is
        // never created.
        if (!folder.mkpath("vigiado") || !folder.mkpath("parado")) return false;
        if (!QFile::copy(TRESMON_SLEEPER, folder_.filePath("vigiado/vigiado")) ||
            !QFile::copy(QStringLiteral("/bin/true"), folder_.filePath("parado/parado")))
            return false;
        QFile ini(folder_.filePath("setup.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return false;
        // CAMINHOS holds the three paths separated by '|', and the line ends in CRLF.
        ini.write("[EXECUTAVEL]\r\nCAMINHOS=" + folder_.filePath("vigiado/vigiado").toLocal8Bit() +
                  "|" + folder_.filePath("parado/parado").toLocal8Bit() +
                  "|/opt/recepcao/ausente\r\n");
        return true;
    }

    bool waitFor(const QString& title) {
        // Polls the desk for up to ten seconds for a window with exactly that title.
        return QTest::qWaitFor([&] { return desk_.window(title).has_value(); }, 10000);
    }
    bool waitForPopup() {
        // True once the first window in the desk's list is a menu. value(0) keeps an empty list
        // from failing.
        return QTest::qWaitFor([&] { return desk_.windows().value(0).menu; }, 5000);
    }
    void shoot(const QString& name) {
        // Prints saved or NOT SAVED with the path; a failed save never stops the tour.
        QTest::qWait(500);  // painted
        const QString file = QDir(out_).filePath(name + ".png");
        std::printf("%s %s\n", desk_.screenshot().save(file) ? "saved" : "NOT SAVED",
                    qPrintable(file));
    }
    // A part of the screen, enlarged: the tray's icons are small.
    void shootArea(const QString& name, const QImage& screen, const QRect& area) {
        const QString file = QDir(out_).filePath(name + ".png");
        // Scaled to four times the area: the 120 by 28 tray area becomes 480 by 112.
        const QImage part = screen.copy(area).scaled(area.size() * 4);
        std::printf("%s %s\n", part.save(file) ? "saved" : "NOT SAVED", qPrintable(file));
    }
    // Saves the print preview on screen as a PDF and its first page as a picture.
    void savePreviewPage(const QString& preview, const QString& name) {
        // Ctrl+S in the preview opens the PDF dialog. Ctrl+A selects the whole file name so that
        // typing replaces it with the output path.
        desk_.focus(*desk_.window(preview));
        desk_.key("ctrl+s");
        if (!Step(waitFor(QStringLiteral("Salvar em PDF")), "no PDF dialog")) return;
        const QString pdf = QDir(out_).filePath(name + ".pdf");
        desk_.focus(*desk_.window(QStringLiteral("Salvar em PDF")));
        desk_.key("ctrl+a");
        desk_.type(pdf);
        desk_.key("Return");
        // Waits up to twenty seconds for a non-empty PDF, then renders page 1 at 80 dpi into
        // name.png with an external converter. The PDF is removed either way.
        if (Step(QTest::qWaitFor([&] { return QFile(pdf).size() > 0; }, 20000), "no PDF"))
            QProcess::execute("pdftoppm", {"-f", "1", "-l", "1", "-png", "-r", "80", "-singlefile",
                                           pdf, QDir(out_).filePath(name)});
        QFile::remove(pdf);
    }
    // The call grid's menu, its entry `fromTheEnd` places from the last. A right-click in the
    // instant a box closes opens nothing: as a person would, the tour moves away first and
    // comes back a moment later.
    bool chooseFromGridMenu(const QString& editor, int fromTheEnd) {
        // The mouse is parked away for 1.5 s, then the right-click lands at 150,155 inside the
        // editor.
        desk_.moveMouse({20, 700});
        QTest::qWait(1500);
        desk_.rightClick(at(editor, 150, 155));
        if (!Step(waitForPopup(), "no grid menu")) return false;
        // Up from the menu's start counts back from the end: one press reaches the last entry, two
        // the one before it.
        for (int i = 0; i < fromTheEnd; ++i) desk_.key("Up");
        desk_.key("Return");
        return true;
    }
    // A print preview titled `title` open at its full size.
    bool waitForPreview(const QString& title) {
        return Step(QTest::qWaitFor(
                        [&] {
                            const auto w = desk_.window(title);
                            // A width over 400 tells the full-size preview apart from the window
                            // while it is still opening small.
                            return w && w->geometry.width() > 400;
                        },
                        20000),
                    "no print preview");
    }
    bool chooseFromTray(const QString& key) {
        // Right-clicks the tray icon, presses key in its menu, then moves the mouse away so
        // nothing hovers over later shots.
        if (!QTest::qWaitFor([&] { return desk_.trayIcon().has_value(); }, 10000)) return false;
        desk_.rightClick(*desk_.trayIcon());
        if (!waitForPopup()) return false;
        desk_.key(key);
        desk_.moveMouse({20, 700});
        return true;
    }
    QPoint at(const QString& title, int x, int y) const {
        // Every position in Run is an offset from a window's top-left, so clicks follow the window
        // wherever it opens. The window must exist, because the optional is dereferenced without a
        // check.
        return desk_.window(title)->geometry.topLeft() + QPoint(x, y);
    }

    const QString& out() const { return out_; }

    VirtualDesk& desk_;

private:
    QString out_;
    QTemporaryDir folder_;
    QProcess program_;
};

// Four separate runs, each on a fresh desk and temporary folder: the main tour, a start on a
// broken file, missed calls at start, and two alerts in the same minute. A failure that leaves
// nothing to shoot returns false at once; lesser failures are only reported by Step and the tour
// goes on.
bool Run(const QString& out) {
    {
        VirtualDesk desk;
        if (!Step(desk.error().isEmpty(), "no virtual desk")) return false;
        Tour tour(desk, out);
        if (!Step(tour.listPrograms(), "no list of programs")) return false;
        if (!Step(tour.start(Calls()), "the program does not start")) return false;
        // Timed from launch, for the wait before opening the list editor.
        QElapsedTimer started;
        started.start();
        const QString despertador = QStringLiteral("Despertador");
        const QString processos = QStringLiteral("Executáveis a serem monitorados");

        if (!Step(tour.chooseFromTray("d") && tour.waitFor(despertador), "no call editor"))
            return false;
        // "1:30" typed into the time field: 01:30. The grid: a given call (check mark), a
        // missed one (bold, warning sign), one to come.
        desk.click(tour.at(despertador, 125, 40));
        desk.key("Home");
        desk.type("1:30");
        desk.key("Tab");
        desk.click(tour.at(despertador, 150, 155));  // the given call's row, selected
        tour.shoot("1-despertador");
        desk.click(tour.at(despertador, 14, 69));  // "Repetir até" ticked
        tour.shoot("1b-repetir-ate");
        desk.click(tour.at(despertador, 102, 39));  // the date picker's arrow
        if (Step(tour.waitForPopup(), "no calendar")) tour.shoot("2-calendario");
        desk.key("Escape");
        // Entry r from the grid menu raises a question. It is shot, answered with alt+n, and then
        // waited on until it closes so the next shot is clear.
        desk.rightClick(tour.at(despertador, 150, 155));
        if (Step(tour.waitForPopup(), "no grid menu")) {
            desk.key("r");
            if (Step(tour.waitFor(QStringLiteral("Confirmação!")), "no question"))
                tour.shoot("3-confirmacao");
            desk.key("alt+n");
            Step(
                QTest::qWaitFor([&] { return !desk.window(QStringLiteral("Confirmação!")); }, 5000),
                "the question stays");
        }
        // Editing a call: "&Gravar", and the line above the grid naming it; Esc ends it.
        desk.moveMouse({20, 700});
        QTest::qWait(1500);
        desk.rightClick(tour.at(despertador, 150, 180));  // a call to come
        if (Step(tour.waitForPopup(), "no grid menu")) {
            // Entry e raises a question answered with alt+s. The editor's state is shot after the
            // question closes.
            desk.key("e");
            if (Step(tour.waitFor(QStringLiteral("Confirmação!")), "no question")) {
                desk.key("alt+s");
                Step(QTest::qWaitFor([&] { return !desk.window(QStringLiteral("Confirmação!")); },
                                     5000),
                     "the question stays");
                tour.shoot("3d-editando");
                desk.focus(*desk.window(despertador));
                desk.key("Escape");
            }
        }
        // Localizar: the rows that hold what is typed.
        desk.click(tour.at(despertador, 150, 101));
        // Typed into the search box at 150,101 of the editor; Escape clears it afterwards.
        desk.type("41");
        tour.shoot("3e-localizar");
        desk.key("Escape");
        // The day's calls: the day asked, then the print preview.
        const QString imprimir = QStringLiteral("Imprimir despertadores");
        if (tour.chooseFromGridMenu(despertador, 2)) {  // the next to last entry
            if (Step(tour.waitFor(imprimir), "no day asked")) {
                tour.shoot("3b-imprimir-dia");
                desk.key("Up");  // tomorrow: the busy night
                desk.key("Return");
                if (tour.waitForPreview(imprimir)) tour.shoot("3c-imprimir-visualizacao");
                // Its second page, from the PDF it saves: the heading and titles again.
                desk.key("ctrl+s");
                if (Step(tour.waitFor(QStringLiteral("Salvar em PDF")), "no PDF dialog")) {
                    // Page 2 of the 70-call night, rendered at 60 dpi straight into the output
                    // folder.
                    const QString pdf = QDir(tour.out()).filePath("noite.pdf");
                    desk.key("ctrl+a");
                    desk.type(pdf);
                    desk.key("Return");
                    if (Step(QTest::qWaitFor([&] { return QFile(pdf).size() > 0; }, 20000),
                             "no PDF"))
                        QProcess::execute(
                            "pdftoppm", {"-f", "2", "-l", "2", "-png", "-r", "60", "-singlefile",
                                         pdf, QDir(tour.out()).filePath("3f-impressao-pagina-2")});
                    QFile::remove(pdf);
                }
                desk.key("Escape");
            }
        }
        desk.close(*desk.window(despertador));

        // The watchdog's first pass has started the listed programs.
        QTest::qWait(std::max<qint64>(0, 33000 - started.elapsed()));
        if (!Step(tour.chooseFromTray("l") && tour.waitFor(processos), "no list editor"))
            return false;
        desk.moveMouse(tour.at(processos, 120, 52));  // over the running program's row
        QTest::qWait(1500);                           // its tooltip
        tour.shoot("4a-lista-estados");
        desk.click(tour.at(processos, 399, 20));  // "..." beside the path
        if (Step(tour.waitFor(QStringLiteral("Abrir")), "no file dialog")) tour.shoot("4-abrir");
        desk.key("Escape");
        desk.close(*desk.window(processos));

        if (Step(tour.chooseFromTray("s") &&
                     tour.waitFor(QStringLiteral("Informe a senha de Supervisor")),
                 "no password box"))
            tour.shoot("5-senha");
        // A wrong password, so the second box appears; Escape closes it before the program is
        // stopped.
        desk.type("errada");
        desk.key("Return");
        if (Step(tour.waitFor(QStringLiteral("Senha incorreta! Supervisor")), "no second box"))
            tour.shoot("5b-senha-incorreta");
        desk.key("Escape");
        tour.stop();
    }
    {
        VirtualDesk desk;
        if (!Step(desk.error().isEmpty(), "no virtual desk")) return false;
        Tour tour(desk, out);
        // A datapacket cut short, so the start fails. The first listed window that is not the
        // panel is taken to be the error box.
        if (!Step(tour.start("<DATAPACKET><ROWDATA>"), "the program does not start")) return false;
        if (Step(QTest::qWaitFor(
                     [&] {
                         return !desk.windows().isEmpty() &&
                                desk.windows().value(0).name != "panel";
                     },
                     10000),
                 "no error box"))
            tour.shoot("6-erro-ao-iniciar");
        tour.stop();
    }
    {
        // 25 calls that fell due in the last hours, the program closed: all listed, newest
        // first, in a scrolling list.
        VirtualDesk desk;
        if (!Step(desk.error().isEmpty(), "no virtual desk")) return false;
        Tour tour(desk, out);
        // Times are counted back from the moment of the run, so every call lies in the past hours.
        const QDate today = QDate::currentDate();
        const QTime now = QTime::currentTime();
        QByteArray calls = TRESMON_CALLS_HEAD;
        struct Missed {
            int minutesAgo;
            const char* apto;
            const char* placa;
            const char* obs;
        };
        // Three hand-made calls plus 22 at 200, 220, …, 620 minutes ago make the 25 the comment
        // speaks of. Codes run from 1 to 25 in list order.
        const Missed missed[] = {
            {180, "101", "", ""}, {95, "305", "ABC1D23", ""}, {12, "410", "", "CAF\xc9"}};
        int codigo = 0;
        QList<Missed> all(std::begin(missed), std::end(missed));
        for (int i = 0; i < 22; ++i) all.append({200 + 20 * i, "5", "", ""});
        for (const auto& m : all) {
            // Subtracting across midnight moves the time to the previous date, and DesData follows
            // it.
            const QDateTime at = QDateTime(today, now).addSecs(-60 * m.minutesAgo);
            // The DesObs value is appended after toLatin1 as raw bytes, so m.obs never passes
            // through the string conversion.
            calls += QStringLiteral(
                         "<ROW DesCodigo=\"%1\" DesData=\"%2\" DesHora=\"%3:00000\" "
                         "DesApto=\"%4\" DesPlaca=\"%5\" DesObs=\"")
                         .arg(++codigo)
                         .arg(at.toString("yyyyMMdd"), at.toString("HH:mm"), m.apto, m.placa)
                         .toLatin1() +
                     QByteArray(m.obs) + "\" DesStatus=\"0\"/>";
        }
        calls += "</ROWDATA></DATAPACKET>";
        if (!Step(tour.start(calls), "the program does not start")) return false;
        if (Step(tour.waitFor(QStringLiteral("Despertadores não dados")), "no missed-calls box"))
            tour.shoot("7-despertadores-nao-dados");
        tour.stop();
    }
    {
        // Two calls in this minute and nobody at the desk: the second box opens cascaded over
        // the first, both titles showing.
        VirtualDesk desk;
        if (!Step(desk.error().isEmpty(), "no virtual desk")) return false;
        Tour tour(desk, out);
        QDateTime now = QDateTime::currentDateTime();
        // Past second 20, it waits for the next minute: at :45 it waits 16 s and lands at :01.
        // This keeps the same HH:mm for both calls through startup.
        if (now.time().second() > 20) {
            QTest::qWait((61 - now.time().second()) * 1000);
            now = QDateTime::currentDateTime();
        }
        QByteArray calls = TRESMON_CALLS_HEAD;
        // %1 fills both the code and the apartment, so the codes are 305 and 410.
        for (const char* apto : {"305", "410"})
            calls += QStringLiteral(
                         "<ROW DesCodigo=\"%1\" DesData=\"%2\" DesHora=\"%3:00000\" "
                         "DesApto=\"%1\" DesPlaca=\"\" DesObs=\"\" DesStatus=\"0\"/>")
                         .arg(apto, now.toString("yyyyMMdd"), now.toString("HH:mm"))
                         .toLatin1();
        calls += "</ROWDATA></DATAPACKET>";
        if (!Step(tour.start(calls), "the program does not start")) return false;
        // Allows up to 40 s for the second alert to open over the first.
        if (Step(QTest::qWaitFor([&] { return desk.window("Despertar Apto 410").has_value(); },
                                 40000),
                 "no second alert"))
            tour.shoot("8-despertar-em-cascata");
        // While a box waits, the tray icon alternates with the attention icon.
        QImage withAttention;
        const auto icon = desk.trayIcon();
        // Takes screenshots until AttentionIconAt finds the attention icon at the tray position.
        // The matching frame is the one cropped, 120 by 28 around the icon.
        if (Step(icon && QTest::qWaitFor(
                             [&] {
                                 withAttention = desk.screenshot();
                                 return AttentionIconAt(withAttention, *icon);
                             },
                             10000),
                 "no attention icon"))
            tour.shootArea("8b-icone-de-atencao", withAttention,
                           QRect(icon->x() - 60, icon->y() - 14, 120, 28));
        // Answered after a few seconds: the record has both, and the day's list shows them.
        QTest::qWait(4000);
        // Answered in reverse order of opening: Return on each box, then a wait until that box is
        // gone.
        for (const char* apto : {"410", "305"}) {
            const QString box = QStringLiteral("Despertar Apto ") + apto;
            if (!Step(tour.waitFor(box), "an alert is gone")) continue;
            desk.focus(*desk.window(box));
            desk.key("Return");
            Step(QTest::qWaitFor([&] { return !desk.window(box); }, 5000), "the alert stays");
        }
        const QString despertador = QStringLiteral("Despertador");
        if (Step(tour.chooseFromTray("d") && tour.waitFor(despertador), "no call editor")) {
            const QString registro = QStringLiteral("Registro do dia");
            tour.chooseFromGridMenu(despertador, 1);  // the last entry
            // The record's window title is the word Registro do dia followed by today's date as
            // dd/MM/yyyy.
            const QString registroDoDia =
                registro + QLatin1Char(' ') + QDate::currentDate().toString("dd/MM/yyyy");
            if (Step(tour.waitFor(registro), "no day asked")) {
                desk.focus(*desk.window(registro));
                desk.key("Return");
            }
            if (Step(tour.waitFor(registroDoDia), "no record of the day")) {
                tour.shoot("9-registro-do-dia");
                desk.focus(*desk.window(registroDoDia));
                desk.key("alt+i");
                // alt+i opens the preview, whose title is the bare Registro do dia without the
                // date.
                if (tour.waitForPreview(registro)) {
                    tour.shoot("9b-registro-do-dia-visualizacao");
                    tour.savePreviewPage(registro, "9c-registro-do-dia-impressao");
                    desk.focus(*desk.window(registro));
                    desk.key("Escape");
                }
                if (Step(tour.waitFor(registroDoDia), "the record's window is gone")) {
                    desk.focus(*desk.window(registroDoDia));
                    desk.key("Escape");
                }
            }
            // The day's list with the columns the record fills: "Tocou" and "Atendido".
            const QString imprimir = QStringLiteral("Imprimir despertadores");
            tour.chooseFromGridMenu(despertador, 2);
            if (Step(tour.waitFor(imprimir), "no day asked")) {
                desk.focus(*desk.window(imprimir));
                desk.key("Return");  // today
                if (tour.waitForPreview(imprimir))
                    tour.savePreviewPage(imprimir, "9d-impressao-tocou-atendido");
            }
        }
        tour.stop();
    }
    return true;
}

}  // namespace

// Returns 2 on bad usage, 1 when Run stops early and 0 otherwise. The output folder is made first,
// because shots are saved straight into it.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the PNG files>\n", argv[0]);
        return 2;
    }
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    return Run(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
