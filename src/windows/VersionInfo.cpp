/*
 * Reads the version text that a 64-bit ELF program file carries in a section named
 * ProgramVersionSection, and turns it into a four-part number. programFileVersion checks the file
 * header, loads the header of the section-name table, then walks the section headers comparing
 * each name with that constant; the first section with that name decides the result.
 * fourPartVersion checks and pads the text. Any failure along the way gives the empty string.
 */
#include "windows/VersionInfo.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cstring>

#include <elf.h>

namespace {

// Reads exactly size bytes at offset; false when the file holds fewer.
bool readAt(QFile& file, quint64 offset, void* into, qint64 size) {
    return offset <= quint64(file.size()) && file.seek(qint64(offset)) &&
           file.read(static_cast<char*>(into), size) == size;
}

// The program files this builds are 64-bit ELF in the machine's own byte order.
bool isOwnElf(const Elf64_Ehdr& header) {
    // The entry-size check keeps the index-times-size arithmetic of the section reads right, and
    // the string-table index check keeps that table inside the header list.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] ==
               (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB) &&
           header.e_shentsize == sizeof(Elf64_Shdr) && header.e_shstrndx < header.e_shnum;
}

} // namespace

QString GetAppVersion() {
    return fourPartVersion(programFileVersion(Paths::programDir() + QStringLiteral("/vorlix")));
}

QString programFileVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Elf64_Ehdr header;
    if (!readAt(file, 0, &header, sizeof header) || !isOwnElf(header))
        return {};
    const auto section = [&](unsigned index, Elf64_Shdr* into) {
        return readAt(file, header.e_shoff + quint64(index) * sizeof(Elf64_Shdr), into,
                      sizeof(Elf64_Shdr));
    };
    Elf64_Shdr names;
    if (!section(header.e_shstrndx, &names))
        return {};
    // sizeof counts the closing NUL, so 16 bytes are compared for the 15-character name, and a
    // longer name that merely starts with it does not match.
    const qsizetype nameSize = qsizetype(sizeof ProgramVersionSection);
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr candidate;
        char name[sizeof ProgramVersionSection];
        // The first name test runs before the subtraction, so the unsigned difference cannot wrap.
        if (!section(i, &candidate) || candidate.sh_name >= names.sh_size ||
            names.sh_size - candidate.sh_name < quint64(nameSize) ||
            !readAt(file, names.sh_offset + candidate.sh_name, name, nameSize) ||
            std::memcmp(name, ProgramVersionSection, size_t(nameSize)) != 0)
            continue;
        // A version is a few characters; a section longer than this is not ours.
        constexpr quint64 MaxVersion = 64;
        if (candidate.sh_type == SHT_NOBITS || candidate.sh_size > MaxVersion)
            return {};
        QByteArray text(qsizetype(candidate.sh_size), '\0');
        if (!readAt(file, candidate.sh_offset, text.data(), text.size()))
            return {};
        // Without a NUL, indexOf gives -1 and left(-1) keeps the whole text.
        return QString::fromLatin1(text.left(text.indexOf('\0')));
    }
    return {};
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
