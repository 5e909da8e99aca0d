#pragma once

#include <array>
#include <optional>

// What each byte of a single-byte character set stands for, for declared encodings the XML
// parser does not know itself (windows-1252, ISO-8859-15, KOI8-R, ...): the Unicode code point,
// or -1 for a byte the set leaves undefined. Nothing for a name the system does not know, or
// for a set whose characters take more than one byte.
std::optional<std::array<int, 256>> SingleByteEncodingMap(const char* name);
