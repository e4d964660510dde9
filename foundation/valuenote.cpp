// The start-up note's sentences on stored values.
#include "foundation/valuenote.h"

#include "foundation/numbertext.h"
#include "foundation/textencoding.h"

namespace {

// A held text longer than this is named by its start.
constexpr std::size_t kHeldShown = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool HoldsNoNumber(std::string_view held) { return !HeldText(held).empty() && !StartsWithNumber(held); }

std::string HeldText(std::string_view held) {
    while (!held.empty() && IsBlank(held.front())) held.remove_prefix(1);
    while (!held.empty() && IsBlank(held.back())) held.remove_suffix(1);
    std::string shown = CutToBytes(held, kHeldShown);
    if (shown.size() < held.size()) shown += "...";
    return shown;
}

std::string NotANumberNote(const std::string& where, std::string_view held, const std::string& name, double used,
                           double low, double high) {
    std::string note = (where.empty() ? "The value " : where + "the value ") + HeldText(held) + " of " + name +
                       " is not a number; " + FormatGeneral(used) + " is used instead";
    if (used < low || used > high)
        note += ", which lies outside " + FormatGeneral(low) + " to " + FormatGeneral(high) +
                ", the range its dialog accepts";
    return note + ".";
}
