// LQRSdate: a calendar date {day, month, year, Julian day number}, valid from 1 January 1700 to
// 31 December 2050, with month names, day-of-year helpers, a parser and a formatter.
#pragma once

#include "foundation/lqrsstring.h"

#include <iosfwd>
#include <string>

class LQRSdate {
public:
    LQRSdate() = default;  // day, month, year 0; serial -1
    // Normalises the year (10..99 -> 19xx, 0..9 -> 200x, outside 1700..2050 -> -1); the serial
    // is the Julian day number when the date is valid, else -1.
    LQRSdate(int day, int month, int year);
    // From a Julian day number; a serial below 1 gives day, month, year 0 and keeps the serial.
    explicit LQRSdate(int serial);
    // Parses text by a format such as "dd/mm/yyyy" or "dd mmm yy".
    LQRSdate(const std::string& format, const std::string& text);
    LQRSdate(const char* format, const char* text);
    LQRSdate(const LQRSdate&) = default;
    LQRSdate& operator=(const LQRSdate&) = default;

    static int MinYear() { return 1700; }
    static int MaxYear() { return 2050; }

    int Day() const { return day; }
    int Month() const { return month; }
    int Year() const { return year; }
    int Serial() const { return serial; }
    bool IsValid() const { return serial > 0; }
    // Day 1 to month length, month 1 to 12, year 1700 to 2050.
    bool Check() const;
    bool IsLeapYear() const;
    int DaysInMonth() const;  // 0 for an invalid date
    int DayOfYear() const;    // 1 to 366 for a valid date, 0 otherwise

    bool operator==(const LQRSdate& other) const { return serial == other.serial; }
    bool operator!=(const LQRSdate& other) const { return serial != other.serial; }
    bool operator<(const LQRSdate& other) const { return serial < other.serial; }
    bool operator<=(const LQRSdate& other) const { return serial <= other.serial; }
    bool operator>(const LQRSdate& other) const { return serial > other.serial; }
    bool operator>=(const LQRSdate& other) const { return serial >= other.serial; }

    // Day arithmetic on valid dates (serial above 0); an invalid date stays unchanged. The year
    // is not normalised again, so 31 December 2050 + 1 is 1 January 2051 with a serial.
    LQRSdate& operator+=(int days);
    LQRSdate& operator-=(int days);
    LQRSdate& operator++() { return *this += 1; }
    LQRSdate& operator--() { return *this += -1; }
    LQRSdate operator++(int) { LQRSdate old(*this); *this += 1; return old; }
    LQRSdate operator--(int) { LQRSdate old(*this); *this += -1; return old; }
    LQRSdate operator+(int days) const { LQRSdate d(*this); d += days; return d; }
    LQRSdate operator-(int days) const { LQRSdate d(*this); d += -days; return d; }
    int operator-(const LQRSdate& other) const { return serial - other.serial; }

    // "January" .. "December", or the first three letters; empty outside 1 to 12.
    static LQRSstring MonthName(int month, bool abbreviated);
    // 1 to 12 for a full or three-letter name, letter case ignored; 0 when none matches.
    static int MonthFromName(const LQRSstring& name);
    static int DaysInMonthOf(int month, bool leap);  // -1 outside 1 to 12
    static int MonthOfDayOfYear(int dayOfYear);      // non-leap year; -1 outside 1 to 365
    static int DayOfYearOf(int day, int month);      // non-leap year; -1 when not a date
    static bool FromDayOfYear(int dayOfYear, int& day, int& month);  // non-leap year
    // "dd/mm", "mm-dd", "dd mmm" layouts (separator: third character); else day/month.
    static LQRSstring FormatDayMonth(int day, int month, const LQRSstring& format);
    // "dd/mm/yy", "mm/dd/yy", "dd/mmm/yy", "dd/mmm/yyyy" layouts with ' ', '/' or '-';
    // any other format gives day/month/yyyy. No leading zeros.
    LQRSstring Format(const LQRSstring& format) const;

    // The Julian day number of a day, month and year (ACM Algorithm 199), no validity check.
    static int SerialOf(int day, int month, int year);

private:
    int day = 0;
    int month = 0;
    int year = 0;
    int serial = -1;

    void NormaliseYear();
    void SetSerialFromParts();
    void FromSerial();
    void Parse(const LQRSstring& format, const LQRSstring& text);
};

// day/month/year as plain integers, e.g. 4/7/1999.
std::ostream& operator<<(std::ostream& out, const LQRSdate& date);
