// The base, selections and the converter's number reading under a comma-decimal locale: every
// number in these files is in C notation, whatever the user's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "fixturebase.h"
#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"

namespace {

// Switches the C and C++ locales to German (comma decimal) for the life of the object.
class CommaLocale {
public:
    CommaLocale() {
        previous_ = std::setlocale(LC_ALL, nullptr);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (active_) {
            try {
                previousGlobal_ = std::locale::global(std::locale("de_DE.UTF-8"));
            } catch (const std::exception&) {
                active_ = false;
            }
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        std::locale::global(previousGlobal_);
    }
    bool active() const { return active_; }

private:
    std::string previous_;
    std::locale previousGlobal_;
    bool active_ = false;
};

TEST(CommaLocale, BaseAndSelectionsReadAndWriteInCNotation) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    ASSERT_STREQ(text, "1,5");  // the locale is in force

    fixture::TempFolder folder;
    const std::string file = fixture::writeStandardBase(folder);
    MetDatabase* base = setMetDatabase(file.c_str());
    ASSERT_TRUE(base->isValid()) << base->getError();
    LocationData record;
    ASSERT_TRUE(base->getLocation(102, &record));
    EXPECT_EQ(record.latitude, -33.9f);
    EXPECT_EQ(record.maxTemperature[1], 11.25f);

    std::string error;
    ASSERT_TRUE(writeSelectionFile(folder.file("big.sel"), "Big keys", {2000000000, -5, 101}, &error)) << error;
    EXPECT_EQ(fixture::readBytes(folder.file("big.sel")), "Big keys\n2000000000\n-5\n101\n");
    TLocationSelection selection;
    ASSERT_NE(selection.read(folder.file("big.sel").c_str()), 0);
    TLocationIterator iterator(&selection);
    EXPECT_EQ(iterator.getNumLocations(), 3);
}

}  // namespace
