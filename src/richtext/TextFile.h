#pragma once

#include "richtext/RtfReader.h"

#include <QByteArrayView>

class Codepage;

// A text file as the pad opens it: rich text when the bytes are RTF, otherwise plain text in
// the given code page, with CR LF, CR and LF all ending a line.
RtfReadResult readTextFile(QByteArrayView bytes, const Codepage& codepage);
