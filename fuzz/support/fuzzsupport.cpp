// The fuzzers' private folder, whole-file reads and writes, and the report of a
// broken property.
#include "support/fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

void RemovePrivateFolder();

std::string MakePrivateFolder() {
    // In the folder the runner gives, else memory-backed when the system has
    // such a folder: the safe writer flushes every file to disk, which would
    // make each input slow.
    std::error_code ec;
    const char *given = std::getenv("VELDRIX_FUZZ_TMPDIR");
    const std::filesystem::path base =
        given && *given ? std::filesystem::path(given)
        : std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "veldrix-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz: cannot make a private temporary folder");
        std::abort();
    }
    std::atexit(RemovePrivateFolder);
    return pattern;
}

void RemovePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(PrivateFolder(), ignored);
}

}  // namespace

const std::string &PrivateFolder() {
    // Never destroyed: the exit handler that removes the folder runs after
    // static destructors.
    static const std::string *folder = new std::string(MakePrivateFolder());
    return *folder;
}

std::string PathOf(const std::string &name) { return PrivateFolder() + "/" + name; }

std::string WriteInput(const std::string &name, std::string_view bytes) {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) Fail("the input is written to the private folder", path);
    return path;
}

std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ClearPrivateFolder() {
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(PrivateFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void Fail(const char *property, const std::string &detail) {
    std::fprintf(stderr, "\n==== property broken: %s\n%s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace fuzz
