#pragma once

#include <memory>

class Codepage;

namespace rtf {

// The Windows code page of a font's \fcharsetN, or 0 when the charset names none (ANSI,
// default, symbol): the document's code page applies then.
int codePageOfCharset(int charset);

// The converter for a Windows code page number (\ansicpgN, \cpgN); null when it is not known
// here.
std::shared_ptr<const Codepage> codepageByNumber(int codePage);

} // namespace rtf
