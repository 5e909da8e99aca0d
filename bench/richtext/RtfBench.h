#pragma once

#include <QTextDocument>

#include <memory>

// What the rich text benchmarks share: a generated document of about 5 MB of RTF.
namespace rtfbench {

inline constexpr qsizetype TargetRtfBytes = 5 * 1024 * 1024;

// Paragraphs of mixed formatting (bold, italic, underline, colours, two font families and
// sizes), some centred, some in bullet and numbered lists, grown until RtfWriter writes about
// TargetRtfBytes of it. The same on every run.
std::unique_ptr<QTextDocument> generateDocument();

} // namespace rtfbench
