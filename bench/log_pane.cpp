// The watchdog's pass through the real tray window on the offscreen platform, its log pane on
// screen: one listed entry of a megabyte, then 10,000 listed entries, every one a program that
// is never found, so each pass starts them and logs every start. For each: the time of one
// pass from its tick until its lines are in the pane, wall and processor, and the pane's size
// after the passes (50 for the long entry, or as many as the first argument says; 5 for the
// 10,000).
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Median.h"
#include "shell/uFrmGerenciador.h"
#include "support/Child.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/TempFolder.h"

namespace {

void Measure(const char* what, const std::string& caminhos, int runs) {
    TempFolder folder;
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + caminhos + "\r\n");
    platform::FakePlatform fake;
    fake.exePath = folder.file("tresmon");
    MockClock clock(EncodeDate(2025, 6, 1) + EncodeTime(12, 0, 0, 0));
    TFrmGerenciadorExecutaveis window(fake, clock, true);
    window.show();
    auto* log = Child<QPlainTextEdit>(&window, "memLog");
    auto* tick = Child<QTimer>(&window, "tmAbrirExecutavel");

    const auto pass = [&] {
        const std::size_t before = fake.opened.size();
        QMetaObject::invokeMethod(tick, "timeout", Qt::DirectConnection);
        while (fake.opened.size() == before) QApplication::processEvents();  // the queued pass
        QApplication::processEvents();  // the pane laid out and painted
    };
    const std::clock_t cpuStart = std::clock();
    const double wall = MedianMilliseconds(runs, pass);
    const double cpu = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / runs;
    qsizetype characters = 0;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        characters += b.length();
    std::printf(
        "%s, one pass from tick to logged lines: median %.2f ms wall, %.2f ms processor "
        "(mean)\n",
        what, wall, cpu);
    std::printf("  log pane after %d passes: %d lines, %lld characters\n", runs, log->blockCount(),
                static_cast<long long>(characters));
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    Measure("one entry of 1 MB", "/opt/" + std::string(1'000'000, 'a'), runs);
    std::string many;
    for (int i = 0; i < 10'000; ++i) {
        if (i > 0) many += '|';
        many += "/opt/monitorados/programa" + std::to_string(i);
    }
    Measure("10,000 entries", many, 5);
    return 0;
}
