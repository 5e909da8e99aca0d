/*
 * Builds a byte-to-code-point table for a single-byte character set by converting each of the 256
 * bytes on its own through iconv into UTF-32LE and reading the four output bytes back as one int.
 */
#include "catalogue/XmlSingleByteEncoding.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace {

class Converter {
public:
    // iconv_open gives (iconv_t)-1 for a name it does not know, which valid tests; only an opened
    // descriptor is closed.
    explicit Converter(const char* from)
        : m_cd(iconv_open("UTF-32LE", from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

std::optional<std::array<int, 256>> SingleByteEncodingMap(const char* name) {
    Converter converter(name);
    if (!converter.valid())
        return std::nullopt;
    std::array<int, 256> map{};
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte on its own, from the initial shift state.
        iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
        char in = char(byte);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        if (iconv(converter.handle(), &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // EILSEQ marks a byte the set leaves undefined; any other failure, such as a byte that
            // starts an incomplete sequence, refuses the whole set.
            if (errno == EILSEQ) {
                map[size_t(byte)] = -1;
                continue;
            }
            return std::nullopt; // the first byte of a longer sequence
        }
        // Exactly one character: anything else is a stateful or multi-byte set.
        if (sizeof out - outLeft != 4)
            return std::nullopt;
        // The four UTF-32LE bytes are assembled low byte first: bytes 0x41 0x01 0x00 0x00 give
        // 0x141.
        map[size_t(byte)] = int(out[0] | out[1] << 8 | out[2] << 16 | unsigned(out[3]) << 24);
    }
    return map;
}
