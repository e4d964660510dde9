// Species and parameters: the parameter table, ranges, dependent ranges, zero rules, name
// lookup, copies, soil-model values, stress tests and comment-file replacement.
#include "engine/species.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "model_test_support.h"

using namespace model_test;

namespace {

// One expected row of the parameter table. The row's position in the array is the parameter index,
// so the rows can't be reordered without changing what they test.
struct TableRow {
    const char* name;
    int group;
    float min, max;
    bool zero;
};

TEST(SpeciesParamTable, NamesGroupsRangesAndZeroRules) {
    // With too few rows the rest would be zero-filled, and their null names would fail the name
    // checks. Too many rows would not compile.
    const TableRow rows[SPECIES_PARAM_COUNT] = {
        {"DV0", 0, -10, 50, false},  {"DV1", 0, -10, 50, false},  {"DV2", 0, -10, 50, false},
        {"DV3", 0, -10, 50, false},  {"PDD", 0, 0, 5000, false},  {"SM0", 1, 0, 10, false},
        {"SM1", 1, 0, 10, false},    {"SM2", 1, 0, 10, false},    {"SM3", 1, 0, 10, false},
        {"DPD0", 2, 0, 24, false},   {"DPT0", 2, -30, 50, false}, {"DPT1", 2, -30, 50, false},
        {"DPD", 2, 0, 365, false},   {"DPSW", 2, 0, 1, false},    {"LT0", 3, 0, 24, false},
        {"LT1", 3, 0, 23.9f, false}, {"TTCS", 4, -30, 30, false}, {"THCS", 4, 0, 1, false},
        {"DTCS", 4, 0, 100, false},  {"DHCS", 4, 0, 1, false},    {"TTHS", 5, 10, 50, true},
        {"THHS", 5, 0, 1, false},    {"DTHS", 5, 0, 5000, true},  {"DHHS", 5, 0, 1, false},
        {"SMDS", 6, 0, 1, false},    {"HDS", 6, 0, 1, false},     {"SMWS", 7, 0.2f, 10, true},
        {"HWS", 7, 0, 1, false},     {"DTCD", 8, -30, 30, false}, {"MTCD", 8, 0, 1, false},
        {"PCD", 8, 0, 1, false},     {"DTCW", 9, -30, 30, false}, {"MTCW", 9, 0.2f, 10, true},
        {"PCW", 9, 0, 1, false},     {"TTHD", 10, 10, 50, true},  {"MTHD", 10, 0, 1, false},
        {"PHD", 10, 0, 1, false},    {"TTHW", 11, 10, 50, true},  {"MTHW", 11, 0.2f, 10, true},
        {"PHW", 11, 0, 1, false},
    };
    const Species species("x");
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) {
        const SpeciesParamInfo* info = GetSpeciesParamInfo(i);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, rows[i].name);
        EXPECT_STREQ(GetSpeciesParamName(i), rows[i].name);
        EXPECT_EQ(info->group, rows[i].group) << rows[i].name;
        // The outputs start at values the call has to change: no row has a minimum of 1, and zero
        // starts as the opposite of the expected flag. A call that returned true without writing
        // would be noticed.
        float lo = 1, hi = 1;
        bool zero = !rows[i].zero;
        // The last argument false asks for the table's own range; true would narrow or shift it by
        // the neighbouring parameters' values.
        EXPECT_TRUE(species.GetParamRange(i, lo, hi, zero, false));
        EXPECT_EQ(lo, rows[i].min) << rows[i].name;
        EXPECT_EQ(hi, rows[i].max) << rows[i].name;
        EXPECT_EQ(zero, rows[i].zero) << rows[i].name;
        EXPECT_EQ(Species::FindParam(rows[i].name), i);
        // A new species holds 0 everywhere. That is acceptable even where the minimum lies above
        // 0, as for TTHS (10) and SMWS (0.2), because those rows have the zero flag.
        EXPECT_EQ(species.GetParam(i), 0.0f);
    }
    // 40 is the first index past the table. Both ends give null here, while the name lookup gives
    // an empty string that callers can print.
    EXPECT_EQ(GetSpeciesParamInfo(40), nullptr);
    EXPECT_EQ(GetSpeciesParamInfo(-1), nullptr);
    EXPECT_STREQ(GetSpeciesParamName(40), "");
    // LT1's maximum is the float nearest 23.9, not 24.
    EXPECT_EQ(static_cast<double>(GetSpeciesParamInfo(LT1)->max), 23.899999618530273);
}

TEST(SpeciesParamTable, GroupsAndTheirSizes) {
    const char* names[] = {"Temperature",     "Moisture",        "Diapause",       "Light",
                           "Cold Stress",     "Heat Stress",     "Dry Stress",     "Wet Stress",
                           "Cold/Dry Stress", "Cold/Wet Stress", "Hot/Dry Stress", "Hot/Wet Stress"};
    const int sizes[] = {5, 4, 5, 2, 4, 4, 2, 2, 3, 3, 3, 3};
    // start is a running sum of the sizes: group 1 must begin at 5, group 2 at 5 + 4 = 9. Groups
    // therefore lie one after another without gaps, and the sum ends at 40, the parameter count.
    int start = 0;
    for (int g = 0; g < SPECIES_PARAM_GROUP_COUNT; ++g) {
        EXPECT_STREQ(GetSpeciesParamGroupName(g), names[g]);
        EXPECT_EQ(GetSpeciesParamGroupSize(g), sizes[g]);
        EXPECT_EQ(GetSpeciesParamGroupStart(g), start);
        for (int i = start; i < start + sizes[g]; ++i) EXPECT_EQ(GetSpeciesParamInfo(i)->group, g);
        start += sizes[g];
    }
    EXPECT_EQ(start, SPECIES_PARAM_COUNT);
    EXPECT_STREQ(GetSpeciesParamGroupName(12), "");
    EXPECT_EQ(GetSpeciesParamGroupSize(12), 0);
}

struct FindCase {
    const char* name;
    int index;
};

TEST(SpeciesLookup, FindParamByNameIgnoringCase) {
    // Two results are not table indexes: 40 means the name is unknown, and 41 stands for the
    // soil-model names STRMAX and PETCF. TTCD and TTCW are second names for DTCD and DTCW. Names
    // aren't trimmed, so "DV0 " with its space is unknown.
    const FindCase cases[] = {
        {"dv0", 0},   {"Dv3", 3},    {"PHW", 39},     {"phw", 39},   {"TTCD", 28},
        {"ttcw", 31}, {"STRMAX", 41}, {"petcf", 41},  {"DV4", 40},   {"", 40},
        {"DV0 ", 40}, {"DTCD", 28},  {"DTCW", 31},
    };
    for (const FindCase& c : cases) EXPECT_EQ(Species::FindParam(c.name), c.index) << c.name;
}

TEST(SpeciesLookup, GetParamByName) {
    Species species("x");
    ASSERT_TRUE(species.SetParam(LQRSstring("DTCD"), 4.5f, true));
    // The value was set as DTCD and is read through its other name in lower case, so both names
    // reach the same parameter.
    EXPECT_EQ(species.GetParam(LQRSstring("ttcd")), 4.5f);
    species.SetSTRMAX(120.0f);
    // The largest float marks a name that has no table value. STRMAX gives it even after
    // SetSTRMAX, so the soil-model values have to be read with their own getters.
    EXPECT_EQ(species.GetParam(LQRSstring("STRMAX")), 3.4028235e38f);
    EXPECT_EQ(species.GetParam(LQRSstring("nothing")), 3.4028235e38f);
}

struct SetCase {
    const char* name;
    float value;
    // True checks the value against the parameter's own range, false against the range that
    // follows from its neighbours' current values.
    bool independent;
    bool accepted;
};

TEST(SpeciesRanges, SetParamAcceptsAndRefuses) {
    Species species("x");
    // These values set up the dependent cases below. DV2 = 4 lies under DV1 = 20, which is
    // accepted because the independent check ignores order.
    ASSERT_TRUE(species.SetParam(DV0, 10.0f, true));
    ASSERT_TRUE(species.SetParam(DV1, 20.0f, true));
    ASSERT_TRUE(species.SetParam(DV2, 4.0f, true));
    const SetCase cases[] = {
        {"DV1", 5.0f, false, false},     // dependent minimum DV0 + 0.001 = 10.001
        {"DV1", 5.0f, true, true},       // independent: inside -10..50
        {"TTHS", 0.0f, true, true},      // zero accepted
        {"TTHS", 5.0f, true, false},     // below 10
        {"TTHS", 5.0f, false, true},     // dependent minimum DV2 + 0.001 = 4.001
        {"TTHS", 3.0f, false, false},
        {"SMWS", 5e-8f, true, true},     // near zero counts as zero
        {"SMWS", 2e-7f, true, false},
        {"SMWS", 0.1f, true, false},
        {"DV0", -10.0f, true, true},     // bounds are inclusive
        {"DV0", 50.0f, true, true},
        {"DV0", 50.0001f, true, false},
        {"PDD", 0.0f, true, true},       // 0 is inside PDD's range
        {"LT1", 23.9f, true, true},
        {"LT1", 23.95f, true, false},
        {"THCS", -1e-8f, true, false},   // zero not accepted for THCS: -1e-8 is below 0
        {"STRMAX", 50.0f, true, true},   // accepted without storing anything
        {"Nope", 1.0f, true, false},
    };
    for (const SetCase& c : cases) {
        // A fresh copy for each case keeps an accepted value, such as DV0 = 50, from moving the
        // dependent ranges of later cases.
        Species s(species);
        const float before = s.GetParam(LQRSstring(c.name));
        EXPECT_EQ(s.SetParam(LQRSstring(c.name), c.value, c.independent), c.accepted)
            << c.name << " " << c.value;
        const int index = Species::FindParam(c.name);
        if (index < SPECIES_PARAM_COUNT) {
            // A refused value must leave the old one in place. An accepted one is stored exactly
            // as given: 5e-8 counts as zero for the check but isn't rounded to 0. STRMAX and
            // unknown names have no table slot to compare, so they are skipped.
            EXPECT_EQ(s.GetParam(index), c.accepted ? c.value : before) << c.name;
        }
    }
    Species s(species);
    EXPECT_TRUE(s.SetParam(LQRSstring("STRMAX"), 50.0f, true));
    // Setting STRMAX by name reports success but leaves the species without a value; SetSTRMAX is
    // the call that stores one.
    EXPECT_FALSE(s.HasSTRMAX());
    EXPECT_FALSE(s.SetParam(40, 1.0f, true));
    EXPECT_FALSE(s.SetParam(-1, 1.0f, true));
}

struct DependentCase {
    int index;
    float min, max;
};

TEST(SpeciesRanges, DependentRangesFollowTheNeighbours) {
    Species species("x");
    const std::pair<int, float> values[] = {{DV0, 5}, {DV1, 12}, {DV2, 25}, {DV3, 33},
                                            {SM0, 0.1f}, {SM1, 0.4f}, {SM2, 1.2f}, {SM3, 2.5f}};
    for (auto [i, v] : values) ASSERT_TRUE(species.SetParam(i, v, true));
    // Neighbours bound a value at a distance of 0.001: DV1 lies between DV0 + 0.001 = 5.001 and
    // DV2 - 0.001 = 24.999. The outer ends of a chain keep the table bound, as with DV0's -10 and
    // SM3's 10. TTCS is capped by DV1 (11.999) and TTHS starts from DV2 (25.001). PDD and LT0 have
    // no neighbours.
    const DependentCase cases[] = {
        {DV0, -10.0f, 12.0f - 0.001f}, {DV1, 5.001f, 24.999f}, {DV2, 12.001f, 32.999f},
        {DV3, 25.001f, 50.0f},         {SM0, 0.0f, 0.399f},    {SM1, 0.101f, 1.199f},
        {SM2, 0.401f, 2.499f},         {SM3, 1.201f, 10.0f},   {TTCS, -30.0f, 11.999f},
        {TTHS, 25.001f, 50.0f},        {PDD, 0.0f, 5000.0f},   {LT0, 0.0f, 24.0f},
    };
    for (const DependentCase& c : cases) {
        float lo, hi;
        bool zero = false;
        EXPECT_TRUE(species.GetParamRange(c.index, lo, hi, zero, true));
        // Dependent bounds come from adding or subtracting 0.001 in float, so they are compared
        // with a tolerance. The table bounds further down are copied values and must match
        // exactly.
        EXPECT_FLOAT_EQ(lo, c.min) << GetSpeciesParamName(c.index);
        EXPECT_FLOAT_EQ(hi, c.max) << GetSpeciesParamName(c.index);
        float tableLo, tableHi;
        species.GetParamRange(c.index, tableLo, tableHi, zero, false);
        EXPECT_EQ(tableLo, GetSpeciesParamInfo(c.index)->min);
        EXPECT_EQ(tableHi, GetSpeciesParamInfo(c.index)->max);
    }
    // By name, and the bounds may leave the table range.
    ASSERT_TRUE(species.SetParam(DV1, 50.0f, true));
    float lo, hi;
    bool zero;
    EXPECT_TRUE(species.GetParamRange(LQRSstring("dv2"), lo, hi, zero, true));
    // DV1 is now 50, so the minimum becomes 50.001, above DV2's table maximum of 50. As DV3 is
    // still 33, the maximum lies below the minimum and no nonzero value fits. Callers can't assume
    // lo <= hi.
    EXPECT_FLOAT_EQ(lo, 50.001f);
}

TEST(SpeciesRanges, NoRangeGivesFalseAndZeroBounds) {
    Species species("x");
    // The bounds start at 7 to show that a failed call still overwrites them with 0, whereas the
    // zero flag keeps its old value.
    float lo = 7, hi = 7;
    bool zero = true;
    EXPECT_FALSE(species.GetParamRange(40, lo, hi, zero, false));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    EXPECT_TRUE(zero);  // left alone
    EXPECT_FALSE(species.GetParamRange(LQRSstring("STRMAX"), lo, hi, zero, false));
    EXPECT_FALSE(species.GetParamRange(LQRSstring("xyz"), lo, hi, zero, false));

    // A species can carry its own range in place of the table's, here 0..1 for DV0 instead of
    // -10..50.
    EXPECT_TRUE(species.SetParamRange(DV0, 0.0f, 1.0f, true));
    EXPECT_TRUE(species.GetParamRange(DV0, lo, hi, zero, false));
    EXPECT_EQ(hi, 1.0f);
    EXPECT_TRUE(zero);
    EXPECT_FALSE(species.SetParamRange(LQRSstring("xyz"), 0, 1, false));
    // PETCF is a known name, so setting a range reports success, while reading the range of a
    // soil-model name such as STRMAX gives false. An index of 40 is refused in both directions.
    EXPECT_TRUE(species.SetParamRange(LQRSstring("PETCF"), 0, 1, false));
    EXPECT_FALSE(species.SetParamRange(40, 0, 1, false));
}

TEST(ParameterValue, RangeFlags) {
    Parameter p;
    EXPECT_FALSE(p.HasRange());
    EXPECT_FALSE(p.IsZeroAllowed());
    // Without a range any value passes, which is why 99 is stored here.
    EXPECT_TRUE(p.SetValue(99.0f));  // no check
    EXPECT_EQ(p.GetValue(), 99.0f);
    p.SetRange(1.0f, 2.0f, true);
    EXPECT_TRUE(p.HasRange());
    EXPECT_TRUE(p.IsZeroAllowed());
    float lo, hi;
    p.GetRange(lo, hi);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 2.0f);
    const Parameter named(LQRSstring("DV0"));
    EXPECT_EQ(named.GetName(), "DV0");
    EXPECT_FALSE(named.HasRange());
}

TEST(SpeciesValue, NewSpecies) {
    // The constructor keeps the name as given, blanks included, unlike SetName, which strips it.
    const Species species(" Name kept ");
    EXPECT_EQ(species.GetName(), " Name kept ");
    EXPECT_FALSE(species.IsProtected());
    EXPECT_EQ(species.GetCommentFile(), "");
    EXPECT_EQ(species.GetModified(), "");
    EXPECT_FALSE(species.HasSTRMAX());
    EXPECT_FALSE(species.HasPETCF());
    // -1 means the species has no value of its own. It can't be confused with a real one, as both
    // permitted ranges, 0.0001..200 and 0.4..1.5, lie above 0.
    EXPECT_EQ(species.GetSTRMAX(), -1.0f);
    EXPECT_EQ(species.GetPETCF(), -1.0f);
    EXPECT_EQ(Species::GetSTRMAXMin(), 0.0001f);
    EXPECT_EQ(Species::GetSTRMAXMax(), 200.0f);
    EXPECT_EQ(Species::GetPETCFMin(), 0.4f);
    EXPECT_EQ(Species::GetPETCFMax(), 1.5f);
}

TEST(SpeciesValue, SetNameStrips) {
    Species species("x");
    species.SetName(LQRSstring("  Aphis\t "));
    EXPECT_EQ(species.GetName(), "Aphis");
}

TEST(SpeciesValue, FullAndPartialCopies) {
    Species source("Source");
    source.SetProtected(true);
    source.SetCommentFile(LQRSstring("param\\source.cmt"), false);
    source.SetModified(LQRSstring("Mon Dec 14 19:41 2026"));
    ASSERT_TRUE(source.SetParam(DV0, 7.5f, true));
    source.SetSTRMAX(80.0f);
    source.SetPETCF(0.9f);
    source.SetParamRange(DV1, 0.0f, 1.0f, false);  // a copy reloads the default ranges

    const Species full(source);
    EXPECT_EQ(full.GetName(), "Source");
    EXPECT_TRUE(full.IsProtected());
    EXPECT_EQ(full.GetCommentFile(), "param\\source.cmt");
    EXPECT_EQ(full.GetModified(), "Mon Dec 14 19:41 2026");
    EXPECT_EQ(full.GetParam(DV0), 7.5f);
    EXPECT_EQ(full.GetSTRMAX(), 80.0f);
    EXPECT_EQ(full.GetPETCF(), 0.9f);
    float lo, hi;
    bool zero;
    full.GetParamRange(DV1, lo, hi, zero, false);
    EXPECT_EQ(hi, 50.0f);

    // With false as second argument the copy takes the name, parameters and soil-model values, but
    // not the protection or the comment file, so two species don't end up sharing one comment.
    const Species partial(source, false);
    EXPECT_EQ(partial.GetName(), "Source");
    EXPECT_FALSE(partial.IsProtected());
    EXPECT_EQ(partial.GetCommentFile(), "");
    // The text depends on the clock, so its length is all that can be compared.
    EXPECT_EQ(partial.GetModified().size(), 21u);  // e.g. "Tue Dec 15 21:15 2026"
    EXPECT_EQ(partial.GetParam(DV0), 7.5f);
    EXPECT_TRUE(partial.HasSTRMAX());

    Species assigned("other");
    assigned = source;
    EXPECT_TRUE(assigned.IsProtected());
    EXPECT_EQ(assigned.GetParam(DV0), 7.5f);
    Species& self = assigned;
    // Assignment of an object to itself, which must not clear the members before they are read.
    assigned = self;
    EXPECT_EQ(assigned.GetName(), "Source");
}

TEST(SpeciesValue, TouchStampsTheDate) {
    Species species("x");
    species.Touch();
    const LQRSstring stamp = species.GetModified();
    ASSERT_EQ(stamp.size(), 21u);
    // Fixed positions work because every part has a fixed width: the colon is at 11 + 2 = 13 and
    // the blank before the year at 13 + 3 = 16. The day must fill two places for this to hold
    // early in a month.
    EXPECT_EQ(stamp[16], ' ');  // "Www Mmm dd hh:mm yyyy"
    EXPECT_EQ(stamp[13], ':');
}

// One rate to set and the expected answer of each stress test, in the order in which the loop asks
// them.
struct StressCase {
    int param;
    float rate;
    bool coldTemp, heatTemp, coldDegree, heatDegree, dry, wet, cd, cw, hd, hw;
};

TEST(SpeciesStressTests, RatesAboveZeroAreActive) {
    // Each rate switches on exactly one test. The 1e-6 row shows that even a tiny rate counts as
    // active, and the last row that a rate of 0 does not.
    const StressCase cases[] = {
        {THCS, 0.1f, true, false, false, false, false, false, false, false, false, false},
        {THHS, 0.1f, false, true, false, false, false, false, false, false, false, false},
        {DHCS, 1e-6f, false, false, true, false, false, false, false, false, false, false},
        {DHHS, 0.5f, false, false, false, true, false, false, false, false, false, false},
        {HDS, 0.5f, false, false, false, false, true, false, false, false, false, false},
        {HWS, 0.5f, false, false, false, false, false, true, false, false, false, false},
        {PCD, 0.5f, false, false, false, false, false, false, true, false, false, false},
        {PCW, 0.5f, false, false, false, false, false, false, false, true, false, false},
        {PHD, 0.5f, false, false, false, false, false, false, false, false, true, false},
        {PHW, 0.5f, false, false, false, false, false, false, false, false, false, true},
        {PHW, 0.0f, false, false, false, false, false, false, false, false, false, false},
    };
    for (const StressCase& c : cases) {
        // A new species has all rates at 0, so no answer can come from an earlier case.
        Species s("x");
        ASSERT_TRUE(s.SetParam(c.param, c.rate, true));
        EXPECT_EQ(s.HasTempStress(-1), c.coldTemp);
        EXPECT_EQ(s.HasTempStress(+1), c.heatTemp);
        EXPECT_EQ(s.HasTempStress(7), c.heatTemp);  // any sign but -1 is heat
        EXPECT_EQ(s.HasDegreeDayStress(-1), c.coldDegree);
        EXPECT_EQ(s.HasDegreeDayStress(+1), c.heatDegree);
        EXPECT_EQ(s.HasMoistStress(-1), c.dry);
        EXPECT_EQ(s.HasMoistStress(+1), c.wet);
        // The first sign is temperature (-1 cold), the second moisture (-1 dry), so (-1, -1) asks
        // for cold/dry.
        EXPECT_EQ(s.HasInteractStress(-1, -1), c.cd);
        EXPECT_EQ(s.HasInteractStress(-1, +1), c.cw);
        EXPECT_EQ(s.HasInteractStress(+1, -1), c.hd);
        EXPECT_EQ(s.HasInteractStress(+1, +1), c.hw);
        EXPECT_EQ(s.HasInteractStress(0, 0), c.hw);  // any other pair tests PHW
    }
}

class CommentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        base = std::filesystem::temp_directory_path() /
               ("veldrix_species_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run may still be here with old
        // files in it.
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "param");
        // Comment names are relative to this directory, and a file outside it is not deleted, so
        // it must be set before any name is replaced.
        options.options.BaseDirectory = base.string();
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    std::filesystem::path Write(const std::filesystem::path& path) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when the path is returned.
        std::ofstream(path) << "comment\n";
        return path;
    }

    TestOptions options;
    std::filesystem::path base;
};

TEST_F(CommentFileTest, ReplacingDeletesTheOldFileInsideTheBaseDirectory) {
    const auto old = Write(base / "param" / "old.cmt");
    Species species("x");
    species.SetCommentFile(LQRSstring("param\\old.cmt"), false);
    // The flag concerns the name being replaced, not the new one: old.cmt goes, and new.cmt
    // needn't exist. The stored name uses a backslash, which has to work as a folder separator for
    // the file to be found.
    species.SetCommentFile(LQRSstring(" \\param\\new.cmt "), true);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(species.GetCommentFile(), "param\\new.cmt");  // stripped, one backslash removed
}

TEST_F(CommentFileTest, WithoutDeleteOldTheFileStays) {
    const auto old = Write(base / "param" / "keep.cmt");
    Species species("x");
    species.SetCommentFile(LQRSstring("param/keep.cmt"), false);
    species.SetCommentFile(LQRSstring(""), false);
    EXPECT_TRUE(std::filesystem::exists(old));
    EXPECT_EQ(species.GetCommentFile(), "");
}

TEST_F(CommentFileTest, NameLeavingTheBaseDirectoryIsNeverDeleted) {
    // The file sits beside the base directory and its name begins with the directory's own name. A
    // plain text comparison of path beginnings would take it for a file inside.
    const auto outside = Write(base.parent_path() / (base.filename().string() + "_outside.cmt"));
    Species species("x");
    species.SetCommentFile(LQRSstring("..\\" + outside.filename().string()), false);
    species.SetCommentFile(LQRSstring("new.cmt"), true);
    EXPECT_TRUE(std::filesystem::exists(outside));
    Species absolute("y");
    absolute.SetCommentFile(LQRSstring(outside.string()), false);
    // One leading backslash is removed when a name is set; an absolute '/' name stays.
    absolute.SetCommentFile(LQRSstring("new.cmt"), true);
    EXPECT_TRUE(std::filesystem::exists(outside));
    // TearDown removes just the base directory, so this file has to be deleted here.
    std::filesystem::remove(outside);
}

TEST_F(CommentFileTest, ANameSetAgainStaysAsItIs) {
    // Set, stored and set again (each save and read of the species file): a name that begins
    // with two backslashes loses none, one with one backslash loses it once. Characters the
    // trim takes off (controls, '!', '"', bytes above 0x7E) after that backslash go with it at
    // once, not at the next read, and so does a single backslash they hid.
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {{"\\param\\a.cmt", "param\\a.cmt"},
                 {"\\\\server\\share\\a.cmt", "\\\\server\\share\\a.cmt"},
                 {"\\\\\\x.cmt", "\\\\\\x.cmt"},
                 {"\\\x18\\\\a.cmt", "\\\\a.cmt"},
                 {"\\\xDC\\\x18\\\\a.cmt", "\\\\a.cmt"},
                 {"\\\x18\\a.cmt", "a.cmt"},
                 {"\\!\"a.cmt", "a.cmt"},
                 {"\\\x01", ""}};
    // Traced for a backslash, 0x18, a backslash and a.cmt: the first backslash goes, then the
    // control character, then the backslash it hid, leaving a.cmt. With two backslashes behind the
    // 0x18, both stay, because a leading pair is kept.
    for (const auto& c : cases) {
        Species species("x");
        species.SetCommentFile(LQRSstring(c.name), false);
        EXPECT_EQ(species.GetCommentFile(), c.kept) << c.name;
        // Feeding the stored name back in stands for a save and a read; the result must no longer
        // change.
        species.SetCommentFile(species.GetCommentFile(), false);
        EXPECT_EQ(species.GetCommentFile(), c.kept) << c.name;
    }
}

TEST_F(CommentFileTest, MissingOldFileIsIgnored) {
    Species species("x");
    species.SetCommentFile(LQRSstring("param\\gone.cmt"), false);
    // Nothing exists to delete, yet the call must not throw and must still store the new name.
    species.SetCommentFile(LQRSstring("param\\next.cmt"), true);
    EXPECT_EQ(species.GetCommentFile(), "param\\next.cmt");
}

}  // namespace
