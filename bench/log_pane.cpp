// The watchdog's pass with one listed entry of a megabyte (a program that is never found, so
// every pass starts it and logs the start), through the real tray window on the offscreen
// platform with its log pane on screen: the time of one pass from its tick until its line is
// in the pane, wall and processor, and the pane's size after the passes (50, or as many as the
// first argument says).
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

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempFolder folder;
    folder.write("setup.ini",
                 "[EXECUTAVEL]\r\nCAMINHOS=/opt/" + std::string(1'000'000, 'a') + "\r\n");
    platform::FakePlatform fake;
    fake.exePath = folder.file("tresmon");
    MockClock clock(EncodeDate(2025, 6, 1) + EncodeTime(12, 0, 0, 0));
    TFrmGerenciadorExecutaveis window(fake, clock, true);
    window.show();
    auto* log = Child<QPlainTextEdit>(&window, "memLog");
    auto* tick = Child<QTimer>(&window, "tmAbrirExecutavel");

    const auto pass = [&] {
        const int before = log->blockCount();
        QMetaObject::invokeMethod(tick, "timeout", Qt::DirectConnection);
        while (log->blockCount() == before) QApplication::processEvents();
        QApplication::processEvents();  // the pane laid out and painted
    };
    const std::clock_t cpuStart = std::clock();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const double wall = MedianMilliseconds(runs, pass);
    const double cpu = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / runs;
    qsizetype characters = 0;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        characters += b.length();
    std::printf(
        "one pass with a 1 MB entry, tick to logged line: median %.2f ms wall, "
        "%.2f ms processor (mean)\n",
        wall, cpu);
    std::printf("log pane after %d passes: %d lines, %lld characters\n", runs, log->blockCount(),
                static_cast<long long>(characters));
    return 0;
}
