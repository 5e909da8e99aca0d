#include "richtext/RtfCharsets.h"

#include "platform/Codepage.h"

#include <QByteArray>

namespace rtf {

int codePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

namespace {

// Only code pages that documents use are looked up: the converters are kept for the whole
// program, and a file must not fill that store with names made up.
bool isKnownCodePage(int codePage) {
    static const int known[] = {437,  708,  720,  737,  775,  850,  852,  855,  857,  860,   861,
                                862,  863,  864,  865,  866,  869,  874,  932,  936,  949,   950,
                                1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 65001};
    for (const int page : known)
        if (page == codePage)
            return true;
    return false;
}

} // namespace

std::shared_ptr<const Codepage> codepageByNumber(int codePage) {
    if (!isKnownCodePage(codePage))
        return nullptr;
    if (codePage == 65001)
        return makeCodepage("UTF-8");
    if (codePage == 10000)
        return makeCodepage("MACINTOSH");
    if (auto named = makeCodepage("CP" + QByteArray::number(codePage)))
        return named;
    return makeCodepage("windows-" + QByteArray::number(codePage));
}

} // namespace rtf
