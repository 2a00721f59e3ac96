#include <QApplication>

#include "app/PlatformClock.h"
#include "app/Program.h"
#include "base/ui/Translations.h"
#include "base/ui/WindowLook.h"
#include "platform/CreatePlatform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallPortuguese(app);
    // Windows has no Roboto: the copy shipped beside the executable stands in.
    LoadWindowFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const auto platform = platform::CreatePlatform();
    const PlatformClock clock(*platform);
    return RunProgram(*platform, clock);
}
