// Fuzzes location selection files (.sel): the title and keys read from any
// bytes, written as a selection file and read again, are the same.
#include <cstdint>
#include <filesystem>
#include <string>

#include "metdata/locationselection.h"
#include "metdata/metdatawriter.h"
#include "support/fuzzsupport.h"

namespace {

// Each key is followed by a space, which is why the message using this text goes on with "read
// back as" and no space before it.
std::string Keys(const std::vector<std::int32_t> &keys) {
    std::string out;
    for (std::int32_t key : keys) out += std::to_string(key) + " ";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A copy.sel left by an earlier run would break the check below that a refused selection
    // leaves no file.
    fuzz::ClearPrivateFolder();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string file = fuzz::WriteInput("input.sel", input);

    TLocationSelection read;
    FUZZ_CHECK(read.read(file.c_str()) != 0, "an existing file could not be read");
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the file");
    FUZZ_CHECK(!read.isBuiltIn(), "a file was taken for the built-in selection");
    FUZZ_CHECK(read.getTitle().find('\n') == std::string::npos,
               "the title holds a line end: " + fuzz::Printable(read.getTitle()));

    const std::string copy = fuzz::PathOf("copy.sel");
    std::string error;
    if (!writeSelectionFile(copy, read.getTitle(), read.getKeys(), &error)) {
        // Only a title that would read back as another one is refused.
        const std::string &title = read.getTitle();
        // A final carriage return could be taken for part of the line end, and a leading UTF-8
        // byte order mark for the file's own. The test for an empty title must come before back();
        // compare accepts a title under three bytes and finds it unequal.
        FUZZ_CHECK((!title.empty() && title.back() == '\r') || title.compare(0, 3, "\xEF\xBB\xBF") == 0,
                   "the selection could not be written: " + error);
        FUZZ_CHECK(!std::filesystem::exists(copy), "a refused selection left a file");
        return 0;
    }
    TLocationSelection readAgain;
    FUZZ_CHECK(readAgain.read(copy.c_str()) != 0, "the written selection could not be read");
    FUZZ_CHECK(readAgain.getTitle() == read.getTitle(),
               "title " + fuzz::Printable(read.getTitle()) + " read back as " + fuzz::Printable(readAgain.getTitle()));
    // Keys must match in order and number, repeats included.
    FUZZ_CHECK(readAgain.getKeys() == read.getKeys(),
               "keys " + Keys(read.getKeys()) + "read back as " + Keys(readAgain.getKeys()));
    // The input may have lines without a key; the copy may not, since it is made from the title
    // and the keys alone.
    FUZZ_CHECK(readAgain.getNumIgnoredLines() == 0, "the written selection has lines without a key");
    return 0;
}
