// The default data of the program copied into a folder of its own for a window benchmark, made
// the working folder with the introductions off, and the children of a kind of an MDI client.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mdi.h"

// The parameter, selection and map folders and vdwin.ini of the default data in a fresh temporary
// folder named after prefix, made the working folder; the met-data base is the default one
// copied, or baseFile linked (not copied) where one is given. The folder goes at the end and the
// previous working folder comes back.
class BenchDataCopy {
public:
    explicit BenchDataCopy(const char* prefix, const std::string& baseFile = "")
        : previous_(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        const fs::path data = fs::path(VELDRIX_SOURCE_DIR) / "data";
        for (const char* part : {"param", "sel", "map"})
            fs::copy(data / part, folder_ / part, fs::copy_options::recursive);
        if (baseFile.empty()) fs::copy_file(data / "metdata.bmt", folder_ / "metdata.bmt");
        else fs::create_hard_link(baseFile, folder_ / "metdata.bmt");
        std::ifstream ini(data / "vdwin.ini", std::ios::binary);
        std::ofstream out(folder_ / "vdwin.ini", std::ios::binary);
        out << "[General Options]\r\nIntroOff=1\r\n\r\n" << ini.rdbuf();
        out.close();
        fs::current_path(folder_);
    }
    ~BenchDataCopy() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(folder_, ec);
    }
    BenchDataCopy(const BenchDataCopy&) = delete;
    BenchDataCopy& operator=(const BenchDataCopy&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// The client's children of type W, in the order it keeps them.
template <typename W>
std::vector<W*> ChildrenOf(fw::MdiClient& client) {
    std::vector<W*> found;
    for (fw::MdiChild* child : client.MdiChildren())
        if (auto* w = dynamic_cast<W*>(child)) found.push_back(w);
    return found;
}
