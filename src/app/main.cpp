#include "app/Launcher.h"
#include "app/NativeHost.h"
#include "platform/ModuleLoader.h"

#include <cstdio>

// The browser extension's host starts on QtCore and the domain library alone; every other start
// loads the core, with the instance channel and its network module.
int main(int argc, char** argv) {
    if (isNativeHostStart(argc, argv))
        return runNativeHost(argc, argv);
    QString error;
    auto entry = reinterpret_cast<LaunchEntry>(
        ModuleLoader::resolve(QString::fromLatin1(CoreLibraryName), LaunchSymbol, &error));
    if (!entry) {
        std::fprintf(stderr, "vorlix: cannot load the program's core: %s\n",
                     error.toLocal8Bit().constData());
        return 1;
    }
    return entry(argc, argv);
}
