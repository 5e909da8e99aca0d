/*
 * Tests conversion between date-times and a day count, and between that count and a text of day,
 * month, two-digit year and twelve-hour clock. Counts convert both ways to the millisecond. Text
 * keeps whole seconds and drops the century, so reading it needs today's date to place a short
 * year within fifty years of it. The reader is tested on the written form, on looser variants, on
 * texts that name no real day, and against a second reader that works on UTF-8 bytes.
 */
#include "catalogue/DateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// With this today, two-digit years map to 1976 through 2075.
const QDate kToday(2026, 6, 1);

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

TEST(DateTextDaysTest, CountsDaysFromTheEndOf1899) {
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2; a quarter day is six hours, as the
    // .75 for 18:00 shows.
    EXPECT_EQ(DateTimeToDays(at(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateTimeToDays(at(1900, 1, 1)), 2.0);
    EXPECT_EQ(DateTimeToDays(at(2026, 12, 11, 18)), 46367.75);
    // Before the epoch the time of day still counts forward from midnight.
    EXPECT_EQ(DateTimeToDays(at(1899, 12, 29, 6)), -1.25);
    // Going back, -1 is the day and .25 is six hours after that day's midnight.
    EXPECT_EQ(DaysToDateTime(-1.25), at(1899, 12, 29, 6));
    EXPECT_EQ(DaysToDateTime(46367.75), at(2026, 12, 11, 18));
}

TEST(DateTextDaysTest, StampsSurviveTheTripToTheMillisecond) {
    for (const QDateTime& stamp : {at(2026, 12, 11, 10, 30, 45, 123), at(1, 1, 1, 0, 0, 0, 1),
                                   at(9999, 12, 31, 23, 59, 59, 999), at(1850, 7, 4, 13, 1, 2, 3)})
        EXPECT_EQ(DaysToDateTime(DateTimeToDays(stamp)), stamp) << stamp.toString().toStdString();
}

TEST(DateTextDaysTest, CountsThatAreNoDateGiveNoText) {
    // NaN is no date at all. The lines below show that infinity, and counts far beyond the years
    // the stamps cover such as 1e300, -700000 or 2958466, give empty text rather than a wrong
    // date.
    EXPECT_FALSE(DaysToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_TRUE(DaysToDateText(std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_TRUE(DaysToDateText(1e300).isEmpty());
    EXPECT_TRUE(DaysToDateText(-700000).isEmpty());
    EXPECT_TRUE(DaysToDateText(2958466).isEmpty());
}

struct WrittenCase {
    QDateTime stamp;
    const char* text;
};

TEST(DateTextWriteTest, UsesTheTwelveHourClock) {
    // Midnight and noon both show as 12, with AM for midnight and PM for noon; hours 13 to 23 drop
    // 12 and keep a leading zero.
    const WrittenCase cases[] = {
        {at(2026, 12, 11, 0, 0, 0), "11/12/26 12:00:00 AM"},
        {at(2026, 12, 11, 0, 59, 59), "11/12/26 12:59:59 AM"},
        {at(2026, 12, 11, 11, 59, 59), "11/12/26 11:59:59 AM"},
        {at(2026, 12, 11, 12, 0, 0), "11/12/26 12:00:00 PM"},
        {at(2026, 12, 11, 13, 5, 9), "11/12/26 01:05:09 PM"},
        {at(2026, 12, 11, 23, 59, 59, 999), "11/12/26 11:59:59 PM"},
        {at(2000, 1, 2, 3, 4, 5), "02/01/00 03:04:05 AM"},
        {at(1899, 12, 29, 6), "29/12/99 06:00:00 AM"},
    };
    for (const WrittenCase& c : cases) {
        const double days = DateTimeToDays(c.stamp);
        EXPECT_EQ(DaysToDateText(days), QLatin1String(c.text));
        // Today is in 2026 here, so the 99 of the 1899 stamp reads back as 1999; only the text
        // written again can match, not the count.
        const auto read = DateTextToDays(QLatin1String(c.text), QDate(2026, 12, 11));
        ASSERT_TRUE(read) << c.text;
        // The text has whole seconds and a windowed year.
        EXPECT_EQ(DaysToDateText(*read), QLatin1String(c.text));
    }
}

// A list's dates are read from its UTF-8 bytes; that reading must agree with the string one,
// for the written form and for every other form the reader takes or refuses.
TEST(DateText, ReadingFromUtf8AgreesWithReadingFromAString) {
    const QDate today(2026, 12, 11);
    for (const char* text :
         {"11/12/26 01:05:09 PM", "11/12/26 12:00:00 AM", "31/02/26 01:00:00 PM",
          "11/12/26 13:05:09 PM", "11/12/26 00:05:09 AM", "1/2/2026", "11-12-26 13:05",
          "11/12/26 01:05:09 pm", "11/12/26 1:05:09 PM", "garbage", "", "11/12/26 01:05:09 PX"}) {
        const auto fromString = DateTextToDays(QString::fromUtf8(text), today);
        const auto fromUtf8 = Utf8DateTextToDays(QByteArrayView(text), today);
        EXPECT_EQ(fromUtf8.has_value(), fromString.has_value()) << text;
        if (fromUtf8 && fromString) {
            EXPECT_EQ(*fromUtf8, *fromString) << text;
        }
    }
}

// Today comes from the caller's clock; without it a short year has no century, while a year
// of four digits needs none.
TEST(DateTextReadTest, WithoutTodayOnlyFourDigitYearsAreDates) {
    // An invalid QDate means there is no clock, and both readers refuse a short year.
    EXPECT_FALSE(DateTextToDays(QStringLiteral("11/12/26 10:30:45 AM"), QDate()));
    EXPECT_FALSE(Utf8DateTextToDays(QByteArrayView("11/12/26 10:30:45 AM"), QDate()));
    EXPECT_FALSE(DateTextToDays(QStringLiteral("11/12/26"), QDate()));
    const auto full = DateTextToDays(QStringLiteral("11/12/2026 10:30:45 AM"), QDate());
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, DateTimeToDays(at(2026, 12, 11, 10, 30, 45)));
}

TEST(DateTextWriteTest, MillisecondsRoundIntoTheNextDay) {
    // 0.99999999999 days is short of 1 by less than a thousandth of a millisecond, so rounding to
    // milliseconds gives day 1 exactly: midnight of 31 December 1899.
    EXPECT_EQ(DaysToDateText(0.99999999999), QStringLiteral("31/12/99 12:00:00 AM"));
}

TEST(DateTextReadTest, AWrittenStampReadsBackToTheSecond) {
    const double written = DateTimeToDays(at(2026, 12, 11, 22, 30, 45));
    const auto read = DateTextToDays(DaysToDateText(written), QDate(2026, 12, 11));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, written);
}

// The written form is counted without the calendar classes; every day of the hundred-year
// window, on both halves of the clock, must come back as the writer's day.
TEST(DateTextReadTest, EveryDayOfTheWindowReadsBackFromItsWrittenForm) {
    // For each today the loop runs the hundred years of its window: 1976 through 2075 for kToday,
    // 1850 through 1949 for 1900. Midnight and 13:07:09 test each day on both halves of the clock.
    for (const QDate& today : {kToday, QDate(1900, 1, 1)}) {
        const QDate first(today.year() - 50, 1, 1);
        for (QDate day = first; day < first.addYears(100); day = day.addDays(1)) {
            for (const QTime& time : {QTime(0, 0, 0), QTime(13, 7, 9)}) {
                const double written = DateTimeToDays(QDateTime(day, time));
                const QString text = DaysToDateText(written);
                const auto read = DateTextToDays(text, today);
                ASSERT_TRUE(read) << text.toStdString();
                ASSERT_EQ(*read, written) << text.toStdString();
            }
        }
    }
    // None of these days exists: 2025 has no 29 February, April has no 31st, day and month cannot
    // be zero, and there is no month 13.
    for (const char* noDay :
         {"29/02/25 01:00:00 AM", "31/04/26 01:00:00 AM", "00/01/26 01:00:00 AM",
          "01/13/26 01:00:00 AM", "01/00/26 01:00:00 AM"})
        EXPECT_FALSE(DateTextToDays(QLatin1String(noDay), kToday)) << noDay;
    // With today in 2026, 00 means 2000, a leap year, so this 29 February exists.
    EXPECT_TRUE(DateTextToDays(QStringLiteral("29/02/00 01:00:00 AM"), kToday));
}

struct ReadCase {
    const char* text;
    QDateTime expected; // invalid: the text is no date
};

TEST(DateTextReadTest, AcceptsTheWrittenFormAndCloseVariants) {
    // Accepted: dates separated by -, . or / used alike, seconds left out or given with a fraction
    // (.25 is 250 ms), AM or PM in any case with or without a space, and spaces around the text.
    // Refused: mixed date separators, 13 with PM, hour 24, a minute or second of 60, an hour
    // alone, trailing words, a three-digit day, a five-digit year, year 0 and a digit from outside
    // ASCII.
    const ReadCase cases[] = {
        {"01/02/26 03:04:05 PM", at(2026, 2, 1, 15, 4, 5)},
        {"01/02/26 12:00:00 am", at(2026, 2, 1, 0, 0, 0)},
        {"01/02/26 12:30:00 Pm", at(2026, 2, 1, 12, 30, 0)},
        {"1/2/2026 3:04 pm", at(2026, 2, 1, 15, 4, 0)},
        {"01-02-26 15:04:05", at(2026, 2, 1, 15, 4, 5)},
        {"01.02.26 15:04:05.25", at(2026, 2, 1, 15, 4, 5, 250)},
        {"01/02/26 3:04:05PM", at(2026, 2, 1, 15, 4, 5)},
        {"  01/02/26  ", at(2026, 2, 1)},
        {"29/02/2024 00:00:00", at(2024, 2, 29)},
        {"31/12/0001 11:59:59 PM", at(1, 12, 31, 23, 59, 59)},
        {"", {}},
        {"yesterday", {}},
        {"32/01/26", {}},
        {"29/02/25", {}},
        {"01/13/26", {}},
        {"01/02-26", {}},
        {"01/02/26 13:00 PM", {}},
        {"01/02/26 24:00", {}},
        {"01/02/26 10:60", {}},
        {"01/02/26 10:00:60", {}},
        {"01/02/26 10:00:00 XM", {}},
        {"01/02/26 10", {}},
        {"01/02/26 10:00 PM extra", {}},
        {"001/02/26", {}},
        {"01/02/20266", {}},
        {"01/02/0000", {}},
        {"\u0661/02/26", {}},
    };
    for (const ReadCase& c : cases) {
        const auto days = DateTextToDays(QString::fromUtf8(c.text), kToday);
        if (c.expected.isValid()) {
            ASSERT_TRUE(days) << c.text;
            EXPECT_EQ(DaysToDateTime(*days), c.expected) << c.text;
        } else {
            EXPECT_FALSE(days) << c.text;
        }
    }
}

TEST(DateTextReadTest, TwoDigitYearsFallWithinFiftyYearsOfToday) {
    const struct {
        const char* text;
        int year;
    } cases[] = {
        {"01/01/76", 1976}, {"01/01/75", 2075}, {"01/01/99", 1999},   {"01/01/00", 2000},
        {"01/01/26", 2026}, {"01/01/7", 2007},  {"01/01/1950", 1950}, {"01/01/0099", 99},
    };
    for (const auto& c : cases) {
        const auto days = DateTextToDays(QLatin1String(c.text), kToday);
        ASSERT_TRUE(days) << c.text;
        EXPECT_EQ(DaysToDateTime(*days).date().year(), c.year) << c.text;
    }
    // A today one century later moves the window with it, so the same 75 gives 2175.
    const auto later = DateTextToDays(QStringLiteral("01/01/75"), QDate(2126, 1, 1));
    ASSERT_TRUE(later);
    EXPECT_EQ(DaysToDateTime(*later).date().year(), 2175);
}

} // namespace
