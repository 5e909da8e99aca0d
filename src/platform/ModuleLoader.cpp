#include "platform/ModuleLoader.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace ModuleLoader {

QString moduleDir() {
    // Wherever this library was loaded from; the others sit beside it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleDir), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return {};
}

void* resolve(const QString& fileName, const char* symbol, QString* error) {
    const QByteArray path = QFile::encodeName(moduleDir() + QLatin1Char('/') + fileName);
    // Lazy binding: functions of the module are bound when first called, not all at load.
    void* handle = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    void* address = dlsym(handle, symbol);
    if (!address && error)
        *error = QString::fromLocal8Bit(dlerror());
    return address;
}

} // namespace ModuleLoader
