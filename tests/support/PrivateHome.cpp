/*
 * Creates the XDG folders under a temporary root and pairs the five variables with their folders,
 * for a child's environment or for this process.
 */
#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

QList<std::pair<QString, QString>> variables(const PrivateHome& home) {
    return {{QStringLiteral("HOME"), home.root()},
            {QStringLiteral("XDG_CONFIG_HOME"), home.configHome()},
            {QStringLiteral("XDG_DATA_HOME"), home.dataHome()},
            {QStringLiteral("XDG_CACHE_HOME"), home.cacheHome()},
            {QStringLiteral("XDG_RUNTIME_DIR"), home.runtimeDir()}};
}

} // namespace

PrivateHome::PrivateHome() {
    for (const QString& dir : {configHome(), dataHome(), cacheHome(), runtimeDir()})
        QDir().mkpath(dir);
    // Qt refuses a runtime folder that others may enter.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment PrivateHome::environment(QProcessEnvironment base) const {
    for (const auto& [name, value] : variables(*this))
        base.insert(name, value);
    return base;
}

void PrivateHome::applyToThisProcess() const {
    for (const auto& [name, value] : variables(*this))
        qputenv(name.toLatin1().constData(), QFile::encodeName(value));
}
