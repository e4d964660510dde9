// Numbered names for records that would share one.
#include "foundation/numberednames.h"

#include <utility>

#include "foundation/numbertext.h"

// Turns a name into a free numbered one: Next strips an existing number, counts on from the last
// one given for that base, and holds the result so that it is not given twice.
NumberedNames::NumberedNames(Fit fit, Key key) : fit_(std::move(fit)), key_(std::move(key)) {}

void NumberedNames::Hold(std::string_view name) { held_.insert(key_(name)); }

bool NumberedNames::Holds(std::string_view name) const { return held_.count(key_(name)) != 0; }

std::string NumberedNames::Next(std::string_view name, long long first) {
    const std::string_view base = BaseOf(name);
    long long& next = counted_.try_emplace(key_(base), first).first->second;
    if (next < first) next = first;
    for (;; ++next) {
        std::string numbered = fit_(base, " (" + FormatInt(next) + ")");
        // The fitted text is what gets tested, so fit_ must keep the number distinguishable or the
        // loop never ends.
        if (Holds(numbered)) continue;
        Hold(numbered);
        ++next;
        return numbered;
    }
}

std::string_view NumberedNames::BaseOf(std::string_view name) {
    if (name.size() < 4 || name.back() != ')') return name;
    std::size_t open = name.size() - 1;
    while (open > 0 && name[open - 1] >= '0' && name[open - 1] <= '9') --open;
    const std::size_t digits = name.size() - 1 - open;
    // "Lamp (12)" gives "Lamp"; "Lamp (02)" and "Lamp(2)" stay whole.
    if (digits == 0 || open < 2 || name[open - 1] != '(' || name[open - 2] != ' ' || name[open] == '0') return name;
    return name.substr(0, open - 2);
}
