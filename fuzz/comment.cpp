// Fuzzes species comment files as the species text report reads them: the
// report holds the comment exactly (CR LF read as LF), found by any spelling of
// its stored name inside the program's folders, and nothing of a file that a
// stored name places outside them.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/species.h"
#include "engine/speciesexport.h"
#include "foundation/globaloptions.h"
#include "support/fuzzsupport.h"

namespace {

std::string WithLineFeeds(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

struct Spelling {
    std::string stored;  // the name a species record holds
    bool inside;         // names the comment file inside the program's folders
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::ClearPrivateFolder();
    const std::string base = fuzz::PathOf("base");
    std::filesystem::create_directories(base + "/param");
    static TGlobalOptions options;
    options.BaseDirectory = base;
    options.SpeciesDirectory = base + "/param";
    static ScopedOptions installed(&options);

    const std::string comment(reinterpret_cast<const char *>(data) + 1, size - 1);
    fuzz::WriteInput("base/param/beetle.cmt", comment);
    fuzz::WriteInput("outside.cmt", comment);
    const Spelling spellings[] = {
        {"param\\beetle.cmt", true},        {"\\param\\beetle.cmt", true},        {"PARAM/Beetle.CMT", true},
        {"param/./beetle.cmt", true},       {base + "/param/beetle.cmt", true},   {"..\\outside.cmt", false},
        {"param/../../outside.cmt", false}, {fuzz::PathOf("outside.cmt"), false}, {"param", false},
    };
    const Spelling &spelling = spellings[data[0] % (sizeof spellings / sizeof spellings[0])];

    Species species{LQRSstring("Example beetle")};
    species.SetCommentFile(LQRSstring(spelling.stored), false);
    const std::string report = fuzz::PathOf("report.txt");
    FUZZ_CHECK(WriteTextReport(species, report), "the report could not be written");
    FUZZ_CHECK(fuzz::ReadWhole(fuzz::PathOf("base/param/beetle.cmt")) == comment,
               "writing the report changed the comment");
    const std::string text = fuzz::ReadWhole(report);
    const std::string head = "Species Name:  Example beetle\n\n";
    FUZZ_CHECK(text.compare(0, head.size(), head) == 0, "the report does not begin with the name");
    const std::size_t parameters = text.rfind("Parameters:\n");
    FUZZ_CHECK(parameters != std::string::npos, "the report has no parameters");
    if (!spelling.inside) {
        FUZZ_CHECK(parameters == head.size(),
                   "the report copied a file outside the program's folders (" + spelling.stored + ")");
        return 0;
    }
    const std::string expected = "Comment:\n" + WithLineFeeds(comment) + "\n\n";
    // An editor's byte-order mark before the comment may be left out.
    const std::string withoutMark = comment.compare(0, 3, "\xEF\xBB\xBF") == 0
                                        ? "Comment:\n" + WithLineFeeds(comment.substr(3)) + "\n\n"
                                        : expected;
    const std::string section = text.substr(head.size(), parameters - head.size());
    FUZZ_CHECK(section == expected || section == withoutMark,
               "comment " + fuzz::Printable(comment) + " reported as " + fuzz::Printable(section));
    return 0;
}
