#include "catalogue/DateText.h"

#include <cmath>

namespace {

constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899
constexpr qint64 kMsPerDay = 86400000;
// Whole days from the epoch to 1 January of the year 1 and to 1 January 10000.
constexpr double kFirstDay = -693593;
constexpr double kEndDay = 2958466;

struct Stamp {
    QDate date;
    int msOfDay = 0;
};

std::optional<Stamp> stampOf(double days) {
    if (!std::isfinite(days) || days <= kFirstDay - 1 || days >= kEndDay)
        return std::nullopt;
    const double whole = std::trunc(days);
    qint64 day = qint64(whole);
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        ++day;
        ms -= kMsPerDay;
    }
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return Stamp{date, int(ms)};
}

double daysOf(qint64 wholeDays, int msOfDay) {
    const double day = double(wholeDays);
    const double fraction = double(msOfDay) / double(kMsPerDay);
    return day < 0 ? day - fraction : day + fraction;
}

double daysOf(const QDate& date, int msOfDay) {
    return daysOf(date.toJulianDay() - kEpochJulianDay, msOfDay);
}

// Whole days from the epoch to a date of the proleptic Gregorian calendar, or nothing for a day
// its month does not have. Counted directly: a list holds thousands of dates.
std::optional<qint64> wholeDaysOf(int year, int month, int day) {
    static constexpr int kMonthLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kMonthLength[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Years that begin in March put the leap day last; 400 years are 146,097 days.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr qint64 kEpochFromEraStart = 693899; // 1 March of the year 0 to 30 December 1899
    return qint64(era) * 146097 + dayOfEra - kEpochFromEraStart;
}

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// A left-to-right reader over the text of a date.
class Scanner {
public:
    explicit Scanner(const QString& text)
        : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    // Skips blanks; true when there was at least one.
    bool skipBlanks() {
        const qsizetype start = m_pos;
        while (!atEnd() && (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t')))
            ++m_pos;
        return m_pos > start;
    }

    bool accept(QChar c) {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // A run of 1 to maxDigits ASCII digits; digitCount tells how many there were.
    std::optional<int> number(int maxDigits, int* digitCount = nullptr) {
        int value = 0;
        int count = 0;
        while (count < maxDigits && !atEnd() && peek() >= QLatin1Char('0') &&
               peek() <= QLatin1Char('9')) {
            value = value * 10 + (peek().unicode() - u'0');
            ++count;
            ++m_pos;
        }
        // More digits than allowed make the number invalid rather than two numbers.
        if (count == 0 || (!atEnd() && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('9')))
            return std::nullopt;
        if (digitCount)
            *digitCount = count;
        return value;
    }

    // "AM" or "PM" in any letter case: 0 for AM, 12 for PM.
    std::optional<int> designator() {
        const QStringView rest = QStringView(m_text).mid(m_pos, 2);
        if (rest.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0) {
            m_pos += 2;
            return 0;
        }
        if (rest.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
            m_pos += 2;
            return 12;
        }
        return std::nullopt;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

// The first year of the hundred-year window around today. A list holds thousands of dates read
// against the same day, so the year is worked out once per day rather than once per date.
int windowStart(const QDate& today) {
    thread_local QDate cachedDay;
    thread_local int cachedStart = 0;
    if (today != cachedDay) {
        cachedDay = today;
        cachedStart = today.year() - 50;
    }
    return cachedStart;
}

int windowedYear(int year, const QDate& today) {
    const int base = windowStart(today);
    year += base / 100 * 100;
    if (year < base)
        year += 100;
    return year;
}

std::optional<QDate> readDate(Scanner& in, const QDate& today) {
    const auto day = in.number(2);
    if (!day)
        return std::nullopt;
    const QChar separator = in.peek();
    if (separator != QLatin1Char('/') && separator != QLatin1Char('-') &&
        separator != QLatin1Char('.'))
        return std::nullopt;
    in.accept(separator);
    const auto month = in.number(2);
    if (!month || !in.accept(separator))
        return std::nullopt;
    int yearDigits = 0;
    const auto year = in.number(4, &yearDigits);
    if (!year)
        return std::nullopt;
    // A short year needs today to say which century it means.
    if (yearDigits <= 2 && !today.isValid())
        return std::nullopt;
    const int fullYear = yearDigits <= 2 ? windowedYear(*year, today) : *year;
    const QDate date(fullYear, *month, *day);
    if (!date.isValid() || fullYear < 1)
        return std::nullopt;
    return date;
}

std::optional<int> readTime(Scanner& in) {
    const auto hour = in.number(2);
    if (!hour || !in.accept(QLatin1Char(':')))
        return std::nullopt;
    const auto minute = in.number(2);
    if (!minute || *minute > 59)
        return std::nullopt;
    int second = 0;
    int ms = 0;
    if (in.accept(QLatin1Char(':'))) {
        const auto s = in.number(2);
        if (!s || *s > 59)
            return std::nullopt;
        second = *s;
        if (in.accept(QLatin1Char('.'))) {
            int digits = 0;
            const auto fraction = in.number(3, &digits);
            if (!fraction)
                return std::nullopt;
            ms = *fraction * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    in.skipBlanks();
    int hour24 = *hour;
    if (const auto offset = in.designator()) {
        if (*hour > 12)
            return std::nullopt;
        hour24 = *hour % 12 + *offset;
    } else if (*hour > 23) {
        return std::nullopt;
    }
    return ((hour24 * 60 + *minute) * 60 + second) * 1000 + ms;
}

// The form the writer produces, "dd/mm/yy hh:mm:ss AM", read directly: a list holds thousands
// of these. Anything else goes to the general reader, which gives the same result for this form.
template <typename Char>
std::optional<double> readWrittenForm(const Char* c, qsizetype size, const QDate& today) {
    if (size != 20 || !today.isValid())
        return std::nullopt;
    const auto is = [c](int i, char expected) { return c[i] == Char(expected); };
    if (!is(2, '/') || !is(5, '/') || !is(8, ' ') || !is(11, ':') || !is(14, ':') || !is(17, ' ') ||
        !is(19, 'M') || !(is(18, 'A') || is(18, 'P')))
        return std::nullopt;
    const auto twoDigitsAt = [c](int i) {
        const int high = int(c[i]) - '0';
        const int low = int(c[i + 1]) - '0';
        return high < 0 || high > 9 || low < 0 || low > 9 ? -1 : high * 10 + low;
    };
    const int day = twoDigitsAt(0), month = twoDigitsAt(3), year = twoDigitsAt(6);
    const int hour = twoDigitsAt(9), minute = twoDigitsAt(12), second = twoDigitsAt(15);
    if (day < 0 || month < 0 || year < 0 || hour < 1 || hour > 12 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    const auto wholeDays = wholeDaysOf(windowedYear(year, today), month, day);
    if (!wholeDays)
        return std::nullopt;
    const int hour24 = hour % 12 + (is(18, 'P') ? 12 : 0);
    return daysOf(*wholeDays, ((hour24 * 60 + minute) * 60 + second) * 1000);
}

} // namespace

double DateTimeToDays(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0;
    return daysOf(dateTime.date(), dateTime.time().msecsSinceStartOfDay());
}

QDateTime DaysToDateTime(double days) {
    const auto stamp = stampOf(days);
    if (!stamp)
        return {};
    return QDateTime(stamp->date, QTime::fromMSecsSinceStartOfDay(stamp->msOfDay));
}

QString DaysToDateText(double days) {
    const auto stamp = stampOf(days);
    if (!stamp)
        return {};
    const QTime time = QTime::fromMSecsSinceStartOfDay(stamp->msOfDay);
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QDate& date = stamp->date;
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/') +
           twoDigits(date.year() % 100) + QLatin1Char(' ') + twoDigits(hour12) + QLatin1Char(':') +
           twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second()) +
           QLatin1Char(' ') + QLatin1String(time.hour() < 12 ? "AM" : "PM");
}

std::optional<double> DateTextToDays(const QString& text, const QDate& today) {
    if (const auto written = readWrittenForm(text.utf16(), text.size(), today))
        return written;
    Scanner in(text);
    in.skipBlanks();
    const auto date = readDate(in, today);
    if (!date)
        return std::nullopt;
    int msOfDay = 0;
    if (in.skipBlanks() && !in.atEnd()) {
        const auto time = readTime(in);
        if (!time)
            return std::nullopt;
        msOfDay = *time;
        in.skipBlanks();
    }
    if (!in.atEnd())
        return std::nullopt;
    return daysOf(*date, msOfDay);
}

std::optional<double> Utf8DateTextToDays(QByteArrayView utf8, const QDate& today) {
    if (const auto written = readWrittenForm(utf8.data(), utf8.size(), today))
        return written;
    return DateTextToDays(QString::fromUtf8(utf8), today);
}
