// Stored values as the program reads them and as the start-up note names them.
#include "foundation/valuenote.h"

#include <climits>
#include <cmath>

#include "foundation/numbertext.h"
#include "foundation/textencoding.h"

namespace {

// A held text longer than this is named by its start.
constexpr std::size_t kHeldShown = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The kinds that are no finite number, or a number whose value the caller narrows.
StoredNumber ReadLeading(std::string_view held, double& number) {
    StoredNumber read;
    number = ParseLeadingDouble(held);
    if (!StartsWithNumber(held)) {
        if (!HeldText(held).empty()) read.kind = StoredNumber::Kind::NoNumber;
        read.asWritten = false;
        return read;
    }
    if (!std::isfinite(number)) {
        read.kind = StoredNumber::Kind::TooLarge;
        read.asWritten = false;
    }
    return read;
}

// A value or a range's end as a note names it: a whole number in full (2147483647, not
// 2.14748e+09), any other in the general form.
std::string Shown(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return FormatInt(static_cast<long long>(value));
    return FormatGeneral(value);
}

}  // namespace

std::string HeldText(std::string_view held) {
    while (!held.empty() && IsBlank(held.front())) held.remove_prefix(1);
    while (!held.empty() && IsBlank(held.back())) held.remove_suffix(1);
    std::string shown = CutToBytes(held, kHeldShown);
    if (shown.size() < held.size()) shown += "...";
    return shown;
}

StoredNumber ReadStoredFloat(std::string_view held) {
    double number = 0.0;
    StoredNumber read = ReadLeading(held, number);
    if (read.kind != StoredNumber::Kind::Number || !read.asWritten) return read;
    const float narrowed = static_cast<float>(number);
    if (!std::isfinite(narrowed)) {
        read.kind = StoredNumber::Kind::TooLarge;
        read.asWritten = false;
        return read;
    }
    read.value = narrowed;
    double whole = 0.0;
    read.asWritten = ParseDouble(held, whole) && static_cast<float>(whole) == narrowed;
    return read;
}

StoredNumber ReadStoredInt(std::string_view held) {
    double number = 0.0;
    StoredNumber read = ReadLeading(held, number);
    if (read.kind != StoredNumber::Kind::Number || !read.asWritten) return read;
    read.value = TruncateToInt(number);
    read.atLimit = std::trunc(number) != read.value;
    double whole = 0.0;
    read.asWritten = ParseDouble(held, whole) && whole == read.value;
    return read;
}

std::string StoredValueNote(const std::string& where, std::string_view held, const std::string& name,
                            const StoredNumber& read, double low, double high, const NoteWording& wording) {
    const std::string shown = HeldText(held);
    if (shown.empty()) return std::string();  // a missing value, no text to name
    const bool outside = read.atLimit || read.value < low || read.value > high;
    const std::string range = Shown(low) + " to " + Shown(high) + ", " + std::string(wording.range);
    const std::string used = wording.dropped
                                 ? "it is not used"
                                 : (wording.instead.empty() ? Shown(read.value) : wording.instead) + " is used instead";
    std::string note = (where.empty() ? "The value " : where + "the value ") + shown + " of " + name;
    if (read.kind != StoredNumber::Kind::Number) {
        note += read.kind == StoredNumber::Kind::NoNumber ? " is not a number" : " is too large a number";
        note += "; " + used;
        // Whether the 0 read in its place would be accepted.
        if (outside && wording.instead.empty() && !wording.dropped) note += ", which lies outside " + range;
        return note + ".";
    }
    if (!outside) return std::string();
    note += " lies outside " + range;
    const bool asStored = read.asWritten && wording.instead.empty() && !wording.dropped;
    note += asStored ? "; it is used as stored." : "; " + used + ".";
    return note;
}
