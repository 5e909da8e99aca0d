#include "app/Launcher.h"
#include "app/NativeHost.h"
#include "app/Version.h"
#include "platform/ModuleLoader.h"
#include "windows/VersionInfo.h"

#include <cstdio>

// The program file's version, which the About box and --version read back from the file the way
// a version resource is read (the section's name is ProgramVersionSection).
[[gnu::used, gnu::section(".vorlix.version")]] static const char ProgramVersion[] = VORLIX_VERSION;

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
