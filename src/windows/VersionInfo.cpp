#include "windows/VersionInfo.h"

#include "app/Version.h"

#include <QList>

#include <algorithm>
#include <array>

QString GetAppVersion() {
    return fourPartVersion(u"" VORLIX_VERSION);
}

QString fourPartVersion(QStringView version) {
    const QList<QStringView> parts = version.split(u'.');
    if (version.isEmpty() || parts.size() > 4)
        return {};
    std::array<unsigned, 4> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        // toUInt would also take a sign or blanks; only digits make a version part.
        if (part.isEmpty() ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return {};
        bool ok = false;
        numbers[size_t(i)] = part.toUInt(&ok);
        if (!ok)
            return {};
    }
    return QString::asprintf("%u.%u.%u.%u", numbers[0], numbers[1], numbers[2], numbers[3]);
}
