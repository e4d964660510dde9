// LQRSdate: Julian day numbers (ACM Algorithm 199), year normalisation, parsing and formatting.
#include "foundation/lqrsdate.h"

#include "foundation/numbertext.h"

#include <climits>
#include <ostream>

namespace {

// Converts between day, month and year and a Julian day number, and reads and writes dates as
// text. The constructors that take parts or text first widen the year, then test the parts with
// Check and derive the serial, or set it to -1; the one that takes a serial works the other way.
// Comparisons and day arithmetic rest on the serial, so the parts must be rewritten whenever it
// moves. The table below gives the days before each month of a non-leap year.
const int cumulativeDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

const char* const monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int month, bool leap) {
    // The table gives February 28 days (59 - 31), so the leap day is allowed for here. month must
    // be 1 to 12, since it indexes the table; callers test it first.
    if (month == 2 && leap) return 29;
    return cumulativeDays[month] - cumulativeDays[month - 1];
}

LQRSstring Number(long long value) { return LQRSstring(FormatInt(value)); }

LQRSstring Lowered(const LQRSstring& text) {
    LQRSstring copy(text);
    copy.ToLower();
    return copy;
}

bool IsOneOf(const LQRSstring& lowered, const char* a, const char* b, const char* c) {
    return lowered == a || lowered == b || lowered == c;
}

}  // namespace

LQRSdate::LQRSdate(int d, int m, int y) : day(d), month(m), year(y) {
    NormaliseYear();
    SetSerialFromParts();
}

LQRSdate::LQRSdate(int s) : serial(s) {
    if (serial >= 1) {
        FromSerial();
        NormaliseYear();
    }
}

LQRSdate::LQRSdate(const std::string& format, const std::string& text) {
    Parse(LQRSstring(format), LQRSstring(text));
    NormaliseYear();
    SetSerialFromParts();
}

// A null pointer becomes an empty text, as a std::string must not be built from null.
LQRSdate::LQRSdate(const char* format, const char* text) : LQRSdate(std::string(format ? format : ""), std::string(text ? text : "")) {}

void LQRSdate::NormaliseYear() {
    // For example 85 becomes 1985, 7 becomes 2007 and 1650 becomes -1, which Check then refuses.
    if (year >= 10 && year <= 99) {
        year += 1900;
    } else if (year >= 0 && year <= 9) {
        year += 2000;
    } else if (year < MinYear() || year > MaxYear()) {
        year = -1;
    }
}

void LQRSdate::SetSerialFromParts() { serial = Check() ? SerialOf(day, month, year) : -1; }

bool LQRSdate::Check() const {
    if (month < 1 || month > 12) return false;
    if (year < MinYear() || year > MaxYear()) return false;
    return day >= 1 && day <= MonthLength(month, IsLeap(year));
}

bool LQRSdate::IsLeapYear() const { return IsLeap(year); }

int LQRSdate::DaysInMonth() const {
    if (!IsValid() || month < 1 || month > 12) return 0;
    return MonthLength(month, IsLeap(year));
}

int LQRSdate::DayOfYear() const {
    if (!IsValid()) return 0;
    return serial - SerialOf(1, 1, year) + 1;
}

int LQRSdate::SerialOf(int d, int m, int y) {
    long long yy = y;
    if (yy <= 99) yy += 1900;
    long long mm = m;
    // The year is counted from March, so that the leap day falls at its end: March is month 0, and
    // January and February are months 10 and 11 of the year before.
    if (mm > 2) {
        mm -= 3;
    } else {
        mm += 9;
        yy -= 1;
    }
    long long c = yy / 100;
    long long ya = yy - 100 * c;
    // Days of the whole centuries, of the years left, of the months since March and of the month,
    // moved to the Julian day origin. 1 January 2000 has c = 19, ya = 99 and mm = 10: 693960 +
    // 36159 + 306 + 1 + 1721119 = 2451545.
    long long s = (146097 * c) / 4 + (1461 * ya) / 4 + (153 * mm + 2) / 5 + d + 1721119;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

// Undoes SerialOf by peeling off centuries, years and months in turn. 2451545 gives century 19,
// year 99, month 10 counted from March and day 1; month 10 becomes January and the year 1999
// becomes 2000.
void LQRSdate::FromSerial() {
    long long j = static_cast<long long>(serial) - 1721119;
    long long y = (4 * j - 1) / 146097;
    j = 4 * j - 1 - 146097 * y;
    long long d = j / 4;
    j = (4 * d + 3) / 1461;
    d = 4 * d + 3 - 1461 * j;
    d = (d + 4) / 4;
    long long m = (5 * d - 3) / 153;
    d = 5 * d - 3 - 153 * m;
    d = (d + 5) / 5;
    y = 100 * y + j;
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    day = static_cast<int>(d);
    month = static_cast<int>(m);
    year = static_cast<int>(y);
}

LQRSdate& LQRSdate::operator+=(int days) {
    if (serial > 0) {
        long long moved = static_cast<long long>(serial) + days;
        if (moved > INT_MAX) moved = INT_MAX;
        if (moved < INT_MIN) moved = INT_MIN;
        serial = static_cast<int>(moved);
        FromSerial();
    }
    return *this;
}

LQRSdate& LQRSdate::operator-=(int days) {
    // -INT_MIN does not fit an int, so the nearest step that does is taken.
    if (days == INT_MIN) return *this += INT_MAX;
    return *this += -days;
}

LQRSstring LQRSdate::MonthName(int m, bool abbreviated) {
    if (m < 1 || m > 12) return LQRSstring();
    LQRSstring name(monthNames[m - 1]);
    return abbreviated ? name.SubString(0, 3) : name;
}

int LQRSdate::MonthFromName(const LQRSstring& name) {
    for (int m = 1; m <= 12; ++m) {
        if (name.EqualsNoCase(MonthName(m, false)) || name.EqualsNoCase(MonthName(m, true))) return m;
    }
    return 0;
}

int LQRSdate::DaysInMonthOf(int m, bool leap) {
    if (m < 1 || m > 12) return -1;
    return MonthLength(m, leap);
}

int LQRSdate::MonthOfDayOfYear(int dayOfYear) {
    if (dayOfYear < 1 || dayOfYear > 365) return -1;
    for (int m = 1; m <= 12; ++m) {
        // The first month whose end is not before the day: 60 is past 59 and within 90, so it is
        // in March, and FromDayOfYear makes it 1 March (60 - 59).
        if (dayOfYear <= cumulativeDays[m]) return m;
    }
    return -1;
}

int LQRSdate::DayOfYearOf(int d, int m) {
    if (m < 1 || m > 12) return -1;
    if (d < 1 || d > MonthLength(m, false)) return -1;
    return cumulativeDays[m - 1] + d;
}

bool LQRSdate::FromDayOfYear(int dayOfYear, int& d, int& m) {
    int found = MonthOfDayOfYear(dayOfYear);
    if (found < 0) return false;
    m = found;
    d = dayOfYear - cumulativeDays[found - 1];
    return true;
}

// Fields are cut out by position: where a mark stands in format, its field must stand in text.
// With "dd/mm/yyyy" they begin at 0, 3 and 6, so days and months need two characters. Fields not
// found keep 0, 0 and -1, which Check refuses.
void LQRSdate::Parse(const LQRSstring& format, const LQRSstring& text) {
    day = 0;
    month = 0;
    year = -1;
    int dayAt = format.Find("dd");
    if (dayAt < 0) return;
    // The long mark is sought first, since "mm" is also found inside "mmm"; the same goes for
    // "yyyy" and "yy".
    int monthAt = format.Find("mmm");
    unsigned monthLength = 3;
    if (monthAt < 0) {
        monthAt = format.Find("mm");
        monthLength = 2;
    }
    if (monthAt < 0) return;
    int yearAt = format.Find("yyyy");
    unsigned yearLength = 4;
    if (yearAt < 0) {
        yearAt = format.Find("yy");
        yearLength = 2;
    }
    if (yearAt < 0) return;

    // Each field is taken only when the text is long enough to hold all of it.
    auto holds = [&](int at, unsigned length) { return text.Length() >= static_cast<unsigned>(at) + length; };
    if (holds(dayAt, 2)) day = text.SubString(static_cast<unsigned>(dayAt), 2).AsInt();
    if (holds(monthAt, monthLength)) {
        LQRSstring field = text.SubString(static_cast<unsigned>(monthAt), monthLength);
        month = monthLength == 3 ? MonthFromName(field) : field.AsInt();
    }
    if (holds(yearAt, yearLength)) year = text.SubString(static_cast<unsigned>(yearAt), yearLength).AsInt();
}

LQRSstring LQRSdate::FormatDayMonth(int d, int m, const LQRSstring& format) {
    // Without a year the month has its non-leap length, so 29 February gives an empty text.
    if (m < 1 || m > 12 || d < 1 || d > MonthLength(m, false)) return LQRSstring();
    LQRSstring layout = Lowered(format);
    LQRSstring separator = format.SubString(2, 1);
    if (IsOneOf(layout, "dd mm", "dd/mm", "dd-mm")) return Number(d) + separator + Number(m);
    if (IsOneOf(layout, "mm dd", "mm/dd", "mm-dd")) return Number(m) + separator + Number(d);
    if (IsOneOf(layout, "dd mmm", "dd/mmm", "dd-mmm")) return Number(d) + separator + MonthName(m, true);
    return Number(d) + "/" + Number(m);
}

LQRSstring LQRSdate::Format(const LQRSstring& format) const {
    LQRSstring layout = Lowered(format);
    LQRSstring separator = format.SubString(2, 1);
    // A number without leading zeros: 1999 gives 99, but 2005 gives 5.
    LQRSstring shortYear = Number(year % 100);
    if (IsOneOf(layout, "dd mm yy", "dd/mm/yy", "dd-mm-yy")) {
        return Number(day) + separator + Number(month) + separator + shortYear;
    }
    if (IsOneOf(layout, "mm dd yy", "mm/dd/yy", "mm-dd-yy")) {
        return Number(month) + separator + Number(day) + separator + shortYear;
    }
    if (IsOneOf(layout, "dd mmm yy", "dd/mmm/yy", "dd-mmm-yy")) {
        return Number(day) + separator + MonthName(month, true) + separator + shortYear;
    }
    if (IsOneOf(layout, "dd mmm yyyy", "dd/mmm/yyyy", "dd-mmm-yyyy")) {
        return Number(day) + separator + MonthName(month, true) + separator + Number(year);
    }
    return Number(day) + "/" + Number(month) + "/" + Number(year);
}

std::ostream& operator<<(std::ostream& out, const LQRSdate& date) {
    // Plain integers whatever locale the stream carries.
    return out << FormatInt(date.Day()) << '/' << FormatInt(date.Month()) << '/' << FormatInt(date.Year());
}
