// The date text reader on any text: a date it accepts writes out as a text that reads back to
// the same text.

#include "FuzzInput.h"
#include "catalogue/DateText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QDate today(2026, 6, 1);
    const auto days = DateTextToDays(fuzzText(data, size), today);
    if (!days)
        return 0;
    const QString written = DaysToDateText(*days);
    if (written.isEmpty() || !DaysToDateTime(*days).isValid())
        std::abort();
    const auto reread = DateTextToDays(written, today);
    if (!reread || DaysToDateText(*reread) != written)
        std::abort();
    return 0;
}
