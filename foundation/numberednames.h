// Names of their own for records that would otherwise share one: the name's base followed by
// the first free number, "Moth (2)", "Moth (3)", ...
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class NumberedNames {
public:
    // fit: the name a record keeps of a base followed by a number text (" (2)"), e.g. the base cut
    // so that the whole name fits the record. key: the form in which two names count as one (as a
    // record keeps them, or with letter case ignored).
    using Fit = std::function<std::string(std::string_view base, std::string_view number)>;
    using Key = std::function<std::string(std::string_view name)>;
    NumberedNames(Fit fit, Key key);

    // A name that a record holds: it is never given.
    void Hold(std::string_view name);
    bool Holds(std::string_view name) const;
    // The first name "base (n)" that none holds, n from first on and past the numbers given to that
    // base before; held from now on. The base is the name without a number that already ends it, so
    // that "Moth (2)" numbers as "Moth" does. Counting on from the last number given keeps many
    // records of one name in time proportional to their count.
    std::string Next(std::string_view name, long long first = 2);

    // The name without a final " (n)" (n a whole number above 0 without leading zeros).
    static std::string_view BaseOf(std::string_view name);

private:
    Fit fit_;
    Key key_;
    std::unordered_set<std::string> held_;                // by key
    std::unordered_map<std::string, long long> counted_;  // the next number to try, by key of the base
};
