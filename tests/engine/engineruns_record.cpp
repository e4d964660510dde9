// Writes tests/engine/data/engineruns.txt: the digests of the engine's runs on the default data
// that engineruns_test compares with. Run it only to record the values of a deliberate change.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/engine/engineruns_lines.h"

// Takes the source tree's root as an optional argument, else the one built in. Returns 1 without
// touching the old record when data are missing or the write fails.
int main(int argc, char** argv)
{
    const std::string source = argc > 1 ? argv[1] : VELDRIX_SOURCE_DIR;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldrix-engineruns-record";
    std::filesystem::create_directories(folder);
    const engineruns::Record record = engineruns::RecordAll(source + "/data", folder.string());
    // Removed before the result is looked at, so the scratch folder also goes when recording
    // fails.
    std::filesystem::remove_all(folder);
    if (!record.missing.empty()) {
        std::cerr << "cannot record: " << record.missing << "\n";
        return 1;
    }
    std::string text =
        "# Digests (value count, FNV-1a of the float bit patterns) of the engine's runs on the default data.\n"
        "# Written by engineruns_record; compared line by line by engineruns_test.\n";
    for (const std::string& line : record.lines) text += line + "\n";
    const std::string file = source + "/tests/engine/data/engineruns.txt";
    // Written under another name and renamed at the end, so a failed write leaves the old record
    // whole; binary keeps the line ends as they are.
    std::ofstream out(file + ".tmp", std::ios::binary);
    out << text;
    out.close();
    // Tested after close, because buffered text may fail to reach the disk as late as that.
    if (!out) {
        std::cerr << "cannot write " << file << "\n";
        return 1;
    }
    std::filesystem::rename(file + ".tmp", file);
    std::cout << record.lines.size() << " lines written to " << file << "\n";
    return 0;
}
