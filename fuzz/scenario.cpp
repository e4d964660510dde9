// Fuzzes the greenhouse scenario file (scenario.par): the set read from any
// bytes, written and read again holds the same scenarios, values but for the
// digits their format drops.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/vdscenarioset.h"
#include "support/fuzzsupport.h"

namespace {

// Six significant digits, as the file stores a value.
bool SameAsWritten(float read, float readAgain, bool exact) {
    // NaN never equals itself, so two NaNs need their own test.
    if (read == readAgain || (std::isnan(read) && std::isnan(readAgain))) return true;
    // Rounding to six digits moves a value by at most 5e-6 of its size: 123456.7 is stored as
    // 123457, off by 0.3 where about 0.63 is allowed. The added 1e-37 leaves some room for values
    // so near zero that the relative part vanishes.
    return !exact && std::fabs(static_cast<double>(read) - static_cast<double>(readAgain)) <=
                         5.1e-6 * std::fabs(static_cast<double>(read)) + 1e-37;
}

std::string Differences(const VDScenarioSet &a, const VDScenarioSet &b, bool exact) {
    // A differing count ends the comparison, as b is indexed by a's count below.
    if (a.GetCount() != b.GetCount())
        return "scenario count " + std::to_string(a.GetCount()) + " | " + std::to_string(b.GetCount());
    std::string out;
    for (int i = 0; i < a.GetCount(); ++i) {
        const ScenarioParams &x = *a.At(i);
        const ScenarioParams &y = *b.At(i);
        if (x.name != y.name) out += "name " + fuzz::Printable(x.name) + " | " + fuzz::Printable(y.name) + "\n";
        for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) {
            if (!SameAsWritten(x.value[k], y.value[k], exact))
                out += std::string(GetScenarioKeyName(k)) + " " + std::to_string(x.value[k]) + " | " +
                       std::to_string(y.value[k]) + "\n";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string file = fuzz::WriteInput("scenario.par", input);

    VDScenarioSet read(file);
    // This has to come before WriteAll, which replaces the contents of the same file.
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the file");
    FUZZ_CHECK(read.GetCount() >= 0 && read.GetCount() <= VDScenarioSet::MaxScenarios, "scenario count out of range");
    if (read.GetCount() == 0) return 0;
    FUZZ_CHECK(read.WriteAll(), "the set could not be written: " + read.LastWriteError());

    VDScenarioSet readAgain(file);
    // The input may hold faulty blocks, so Loaded is asked only of a file that WriteAll made.
    FUZZ_CHECK(readAgain.Loaded(), "the written file reads back with a faulty block");
    const std::string changed = Differences(read, readAgain, false);
    FUZZ_CHECK(changed.empty(), "read, written and read again:\n" + changed);

    // The bytes are kept here because the next WriteAll overwrites them.
    const std::string written = fuzz::ReadWhole(file);
    FUZZ_CHECK(readAgain.WriteAll(), "the set read back could not be written: " + readAgain.LastWriteError());
    FUZZ_CHECK(fuzz::ReadWhole(file) == written, "a second write changed the file");
    VDScenarioSet third(file);
    // The first write already dropped the extra digits, so values must now match exactly: 123457
    // is stored as 123457 again.
    const std::string changedAgain = Differences(readAgain, third, true);
    FUZZ_CHECK(changedAgain.empty(), "second round:\n" + changedAgain);
    return 0;
}
