// What the fuzzers share: a private temporary folder for the inputs that
// readers take by file name, and the check that turns a broken property into a
// crash whose input libFuzzer keeps.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// The process's own folder under the system's temporary folder (mode 0700),
// made on first use and removed with everything in it when the process ends.
const std::string &PrivateFolder();
// The path of name inside the private folder.
std::string PathOf(const std::string &name);
// Writes bytes as the whole content of name in the private folder; returns the
// path.
std::string WriteInput(const std::string &name, std::string_view bytes);
// The whole content of a file; empty when it cannot be read.
std::string ReadWhole(const std::string &path);
// Removes every file and folder inside the private folder, so that one input
// leaves nothing for the next.
void ClearPrivateFolder();

// Prints which property broke and the details, then aborts (libFuzzer saves the
// input).
[[noreturn]] void Fail(const char *property, const std::string &detail);

// A text fit for a report: bytes outside printable ASCII shown as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace fuzz

// Aborts with the condition's text and a detail (any expression giving a
// std::string) when the condition is false.
#define FUZZ_CHECK(condition, detail)                         \
    do {                                                      \
        if (!(condition)) ::fuzz::Fail(#condition, (detail)); \
    } while (0)
