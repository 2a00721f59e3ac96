#include <QApplication>

#include "app/PlatformClock.h"
#include "app/Program.h"
#include "base/ui/Translations.h"
#include "platform/CreatePlatform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallPortuguese(app);
    const auto platform = platform::CreatePlatform();
    const PlatformClock clock(*platform);
    return RunProgram(*platform, clock);
}
