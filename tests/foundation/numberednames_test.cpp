// Tests of the numbered names given to records that would share a name: the base without its
// number, the first free number, names that a record keeps cut, letter case ignored, and names
// found by counting on rather than by trying every number again.
#include "foundation/numberednames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/lqrsstring.h"

namespace {

// Names kept as given, compared exactly.
std::string Whole(std::string_view base, std::string_view number) { return std::string(base) + std::string(number); }
std::string Exact(std::string_view name) { return std::string(name); }

// Names compared with letter case ignored.
std::string Folded(std::string_view name) {
    LQRSstring folded{std::string(name)};
    folded.ToLower();
    return std::string(folded);
}

// At most 10 bytes kept: the base is cut so that its number fits.
std::string TenBytes(std::string_view base, std::string_view number) {
    return std::string(base.substr(0, 10 - number.size())) + std::string(number);
}

}  // namespace

TEST(NumberedNamesTest, BaseOfLeavesOutOnlyAWholeNumberAtTheEnd) {
    const struct {
        const char* name;
        const char* base;
    } rows[] = {
        {.name = "Moth (2)", .base = "Moth"},
        {.name = "Moth (2) (3)", .base = "Moth (2)"},
        {.name = "Moth (12)", .base = "Moth"},
        {.name = "Moth (1)", .base = "Moth"},
        {.name = "Moth", .base = "Moth"},
        {.name = "Moth (0)", .base = "Moth (0)"},    // no such number is given
        {.name = "Moth (02)", .base = "Moth (02)"},  // nor one with a leading zero
        {.name = "Moth ()", .base = "Moth ()"},
        {.name = "Moth(2)", .base = "Moth(2)"},
        {.name = "Moth (2a)", .base = "Moth (2a)"},
        {.name = "Moth (-2)", .base = "Moth (-2)"},
        {.name = "(2)", .base = "(2)"},
        {.name = "", .base = ""},
    };
    for (const auto& row : rows) EXPECT_EQ(NumberedNames::BaseOf(row.name), row.base) << row.name;
}

TEST(NumberedNamesTest, GivesTheFirstFreeNumberOfTheBase) {
    const struct {
        const char* why;
        std::vector<std::string> held;
        std::vector<std::string> asked;
        std::vector<std::string> given;
        NumberedNames::Fit fit = Whole;
        NumberedNames::Key key = Exact;
        long long first = 2;
    } rows[] = {
        {.why = "one name twice", .held = {"Moth"}, .asked = {"Moth"}, .given = {"Moth (2)"}},
        {.why = "a number taken is passed over",
         .held = {"Moth", "Moth (2)", "Moth (4)"},
         .asked = {"Moth", "Moth", "Moth"},
         .given = {"Moth (3)", "Moth (5)", "Moth (6)"}},
        {.why = "a numbered name numbers from its base, never (2) (2)",
         .held = {"Moth", "Moth (2)"},
         .asked = {"Moth (2)", "Moth (3)"},
         .given = {"Moth (3)", "Moth (4)"}},
        {.why = "two bases count apart",
         .held = {"Moth", "Fly"},
         .asked = {"Moth", "Fly", "Moth"},
         .given = {"Moth (2)", "Fly (2)", "Moth (3)"}},
        {.why = "letter case ignored",
         .held = {"Warm", "WARM (2)"},
         .asked = {"WARM"},
         .given = {"WARM (3)"},
         .key = Folded},
        {.why = "the base cut so that the number fits",
         .held = {"Longername"},
         .asked = {"Longername", "Longername"},
         .given = {"Longer (2)", "Longer (3)"},
         .fit = TenBytes},
        {.why = "counted from one",
         .held = {},
         .asked = {"Unnamed", "Unnamed"},
         .given = {"Unnamed (1)", "Unnamed (2)"},
         .first = 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        NumberedNames names(row.fit, row.key);
        for (const std::string& held : row.held) names.Hold(held);
        std::vector<std::string> given;
        for (const std::string& asked : row.asked) given.push_back(names.Next(asked, row.first));
        EXPECT_EQ(given, row.given);
        for (const std::string& name : given) EXPECT_TRUE(names.Holds(name)) << name;
    }
}

// Many records of one name: each number is tried once, so the work grows with the number of
// names given, not with its square.
TEST(NumberedNamesTest, NamesAreFoundByCountingOn) {
    const struct {
        int records;
        std::vector<int> held;  // numbers already held besides the name itself
    } rows[] = {
        {.records = 10, .held = {}},
        {.records = 2000, .held = {}},
        {.records = 2000, .held = {5, 6, 1500}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.records);
        long long tried = 0;
        NumberedNames names(
            [&tried](std::string_view base, std::string_view number) {
                ++tried;
                return Whole(base, number);
            },
            Exact);
        names.Hold("Moth");
        for (int number : row.held) names.Hold("Moth (" + std::to_string(number) + ")");
        tried = 0;
        int expected = 2;
        for (int i = 0; i < row.records; ++i) {
            while (std::find(row.held.begin(), row.held.end(), expected) != row.held.end()) ++expected;
            ASSERT_EQ(names.Next("Moth"), "Moth (" + std::to_string(expected) + ")");
            ++expected;
        }
        EXPECT_LE(tried, row.records + static_cast<long long>(row.held.size()));
    }
}
