#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates of service records are day counts since 30 December 1899 with the time of day as the
// fraction; a negative count still carries a positive time of day (-1.25 is 29 December 1899,
// 06:00). Counts outside the years 1 to 9999 are not dates.

// The count for a local date and time, to the millisecond.
double DateTimeToDays(const QDateTime& dateTime);
// The local date and time of a count; invalid outside the years 1 to 9999 or for NaN.
QDateTime DaysToDateTime(double days);

// "dd/mm/yy hh:mm:ss AM" on the 12-hour clock. The separators and designators are fixed, so a
// list written by one user reads the same for every other. Empty for a count that is no date.
QString DaysToDateText(double days);

// Reads what DaysToDateText writes and close variants: "/", "-" or "." between the date's
// parts, years of one to four digits, an optional time with optional seconds (and
// milliseconds), "AM"/"PM" in any case or a 24-hour time. Years of one or two digits fall in
// the hundred years from 50 years before today's year, and are no date without a valid today.
// Nothing when the text is no date.
std::optional<double> DateTextToDays(const QString& text, const QDate& today);
// The same for a text in UTF-8, read without making a string in the common case.
std::optional<double> Utf8DateTextToDays(QByteArrayView utf8, const QDate& today);
