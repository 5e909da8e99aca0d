#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Codepage;

// Term list files (".vrt"): one term per line in the active code page, every line ending in
// CR LF. Lines read end at CR LF, CR or LF; a zero byte ends the text.
namespace TermFile {

QStringList parse(const QByteArray& bytes, const Codepage& codepage);
QByteArray serialize(const QStringList& terms, const Codepage& codepage);

// Reads the file; false with *error set when it cannot be read.
bool read(const QString& path, const Codepage& codepage, QStringList* terms, QString* error);
// Writes the file atomically; false with *error set when it cannot be written, and then the
// previous file stays as it was.
bool write(const QString& path, const QStringList& terms, const Codepage& codepage, QString* error);

} // namespace TermFile
