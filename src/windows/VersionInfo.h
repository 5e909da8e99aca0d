#pragma once

#include <QString>
#include <QStringView>

// The name of the section of the program file that holds its version text.
inline constexpr char ProgramVersionSection[] = ".vorlix.version";

// The program's version in four parts ("1.6.3.0"), read from the program file "vorlix" in the
// running program's folder; empty when that file has no version that can be read.
QString GetAppVersion();

// The version text compiled into an executable file (ELF, 64-bit) as ProgramVersionSection;
// empty for a missing, unreadable or damaged file, or one without that section.
QString programFileVersion(const QString& path);

// A version of one to four dot-separated numbers in four parts, the missing ones as 0: "1.2.3"
// gives "1.2.3.0". Empty for anything else, the empty text included.
QString fourPartVersion(QStringView version);
