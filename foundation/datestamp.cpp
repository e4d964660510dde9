// DateStamp: the ctime layout without seconds, built from the broken-down local time with fixed
// English names, so that no locale can change it.
#include "foundation/datestamp.h"

#include <cstdio>

namespace {

const char* const weekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes 0 to 99, which the callers ensure by clamping: 7 gives " 7" with a space as leading and
// "07" with '0'.
void AppendTwoDigits(std::string& out, int value, char leading) {
    out.push_back(value >= 10 ? static_cast<char>('0' + value / 10) : leading);
    out.push_back(static_cast<char>('0' + value % 10));
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

LQRSstring DateStampOf(const std::string& prefix, const std::tm& t) {
    std::string out = prefix;
    // The clamp keeps the index inside the table whatever t holds: a tm_wday of 7 gives "Sat".
    out += weekdays[Clamp(t.tm_wday, 0, 6)];
    out += ' ';
    out += months[Clamp(t.tm_mon, 0, 11)];
    out += ' ';
    AppendTwoDigits(out, Clamp(t.tm_mday, 0, 99), ' ');
    out += ' ';
    AppendTwoDigits(out, Clamp(t.tm_hour, 0, 99), '0');
    out += ':';
    AppendTwoDigits(out, Clamp(t.tm_min, 0, 99), '0');
    out += ' ';
    // tm_year counts from 1900, so 126 gives 2026; widening comes before the addition, which could
    // overflow an int.
    out += std::to_string(static_cast<long long>(t.tm_year) + 1900);
    return LQRSstring(std::move(out));
}

LQRSstring DateStamp(const std::string& prefix, std::time_t when) {
    std::tm local{};
    // A time whose year does not fit tm_year cannot be converted; the prefix then comes back
    // without a stamp.
    if (::localtime_r(&when, &local) == nullptr) return LQRSstring(prefix);
    return DateStampOf(prefix, local);
}

LQRSstring DateStamp(const std::string& prefix) { return DateStamp(prefix, std::time(nullptr)); }
