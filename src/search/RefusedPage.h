#pragma once

#include <QString>

// What is known of a page once it has loaded.
struct LoadedPage {
    int httpStatus = 0; // 0 when there was no HTTP answer
    QString title;
    QString url;
};

// Whether the site turned the built-in view away rather than answering it: a refusal status
// (403, 429, 503) or one of the well-known bot checks, which a desktop browser usually passes.
bool pageRefusesBuiltInView(const LoadedPage& page);
