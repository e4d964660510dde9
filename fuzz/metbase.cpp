// Fuzzes the met-data base file with raw bytes: whatever the file holds,
// opening it gives a base that is valid or says why not, and a valid base
// written again reads back the same.
#include <cstdint>
#include <string>

#include "support/fuzzsupport.h"
#include "support/metbasecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ClearPrivateFolder();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string file = fuzz::WriteInput("metdata.bmt", input);
    fuzz::CheckBaseRoundTrip(file);
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the base");
    // Reading writes nothing beside the base (no journal, no shared-memory
    // file).
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        FUZZ_CHECK(!std::filesystem::exists(file + suffix), std::string("reading left a file ") + suffix);
    return 0;
}
