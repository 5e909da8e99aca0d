// The hot-key text reader on any text: it never fails, and what it finds is what its own text
// reads back as.

#include "FuzzInput.h"
#include "catalogue/HotKeyText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const quint16 hotKey = TextToHotKey(fuzzText(data, size));
    if (hotKey == 0)
        return 0;
    const QString text = HotKeyToText(hotKey);
    if (text.isEmpty() || TextToHotKey(text) != hotKey)
        std::abort();
    return 0;
}
