// Tests of the species-name and comment-file helpers: name characters, blank trimming, free
// temporary names, the parts of stored comment paths, comment file names and the text copy.
#include "foundation/textfileutilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/globaloptions.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

// Validity is judged on the text as given, before trimming. The accepted cases hold only printable
// ASCII, and an empty or all-blank text passes too; control characters, DEL and bytes above 7F
// fail. TrimBlanks edits in place and takes spaces only, so "\tApple " loses its last blank but
// keeps the tab.
TEST(TextFileUtilities, NameCharactersAndTrimming) {
    struct Case {
        const char* text;
        bool valid;
        const char* trimmed;
    };
    const Case cases[] = {
        {.text = "", .valid = true, .trimmed = ""},
        {.text = "Apple", .valid = true, .trimmed = "Apple"},
        {.text = "  Apple  ", .valid = true, .trimmed = "Apple"},
        {.text = "Mite (red), sp. #2 ~ok!", .valid = true, .trimmed = "Mite (red), sp. #2 ~ok!"},
        {.text = "   ", .valid = true, .trimmed = ""},
        {.text = "a\tb", .valid = false, .trimmed = "a\tb"},
        {.text = "\tApple ", .valid = false, .trimmed = "\tApple"},
        {.text = "line\nbreak", .valid = false, .trimmed = "line\nbreak"},
        {.text = "caf\xC3\xA9", .valid = false, .trimmed = "caf\xC3\xA9"},
        {.text = "del\x7F", .valid = false, .trimmed = "del\x7F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidName(c.text), c.valid) << c.text;
        LQRSstring text = c.text;
        TrimBlanks(text);
        EXPECT_EQ(text, c.trimmed) << c.text;
    }
}

// The first half runs while the folder is empty, so each accepted case gets number 0. The second
// half fills some numbers and looks for the gap.
TEST(TextFileUtilities, TempFileNamesRefuseBadPartsAndSkipTakenNumbers) {
    TempDir dir;
    struct Case {
        std::string directory;
        const char* prefix;
        const char* extension;
        std::string expected;
    };
    // A refused prefix or extension gives an empty name, not a shortened one. A folder that
    // already ends in "/" or "\" gets no second separator, and an empty folder gives a bare name,
    // looked up in the working directory. The dot is written even when the extension is empty, as
    // in "0.".
    const Case refusals[] = {
        {.directory = dir.path(), .prefix = "ccc4", .extension = "ccc", .expected = ""},
        {.directory = dir.path(), .prefix = "cc", .extension = "cccc", .expected = ""},
        {.directory = dir.path(), .prefix = "c.", .extension = "ccc", .expected = ""},
        {.directory = dir.path(), .prefix = "cc", .extension = ".cc", .expected = ""},
        {.directory = dir.path(), .prefix = "cc", .extension = "ccc", .expected = dir / "cc0.ccc"},
        {.directory = dir.path() + "/", .prefix = "cc", .extension = "ccc", .expected = dir / "cc0.ccc"},
        {.directory = dir.path() + "\\", .prefix = "", .extension = "", .expected = dir.path() + "\\0."},
        {.directory = "", .prefix = "zq", .extension = "t", .expected = "zq0.t"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(MakeTempFileName(c.directory, c.prefix, c.extension), c.expected) << c.prefix << "." << c.extension;

    // Numbers 0, 1 and 4 are taken by files and 2 by a folder, which blocks a name just as a file
    // does. The answer is the lowest free number, 3, and not one past the highest, 5.
    WriteFile(dir / "cc0.ccc", "");
    WriteFile(dir / "cc1.ccc", "");
    std::filesystem::create_directory(dir / "cc2.ccc");
    WriteFile(dir / "cc4.ccc", "");
    const std::string name = MakeTempFileName(dir.path(), "cc", "ccc");
    EXPECT_EQ(name, dir / "cc3.ccc");
    EXPECT_FALSE(std::filesystem::exists(name)) << "the name is not created";
}

// The names of the temporary files MakeTempFileName makes, and only those, are told as its own.
TEST(TextFileUtilities, TempFileNamesAreKnownAgain) {
    struct Case {
        const char* name;
        bool made;
    };
    // The number must be written just as the maker writes it: plain decimal without leading zeros,
    // from 0 to 65534. So "cc0.ccc" passes while "cc00.ccc" and "cc65535.ccc" fail. Prefix, dot
    // and extension must match in full, including their case.
    const Case cases[] = {
        {.name = "cc0.ccc", .made = true},      {.name = "cc9.ccc", .made = true},
        {.name = "cc10.ccc", .made = true},     {.name = "cc65534.ccc", .made = true},
        {.name = "cc65535.ccc", .made = false}, {.name = "cc100000.ccc", .made = false},
        {.name = "cc00.ccc", .made = false},    {.name = "cc01.ccc", .made = false},
        {.name = "cc.ccc", .made = false},      {.name = "cc-1.ccc", .made = false},
        {.name = "cc1a.ccc", .made = false},    {.name = "cc1.cc", .made = false},
        {.name = "cc1.cccc", .made = false},    {.name = "cc1ccc", .made = false},
        {.name = "dd1.ccc", .made = false},     {.name = "CC1.ccc", .made = false},
        {.name = "cc1.CCC", .made = false},     {.name = "", .made = false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTempFileName(c.name, "cc", "ccc"), c.made) << c.name;
    // Every name MakeTempFileName gives is one.
    TempDir dir;
    const std::string made = MakeTempFileName(dir.path(), "cc", "ccc");
    // IsTempFileName takes a bare file name, while MakeTempFileName returns the folder with it, so
    // the part up to the last slash is taken off first.
    EXPECT_TRUE(IsTempFileName(made.substr(made.rfind('/') + 1), "cc", "ccc")) << made;
}

// The folder given is a plain file, so nothing can lie beneath it. The call must come back with an
// empty name instead of counting on or offering a name that cannot be created.
TEST(TextFileUtilities, TempFileNameEndsWhenTheFolderCannotBeSearched) {
    TempDir dir;
    WriteFile(dir / "plain", "a file, not a folder");
    EXPECT_EQ(MakeTempFileName(dir / "plain", "cc", "ccc"), "");
}

class CommentPaths : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so scoped already has the address of options when
    // these folders are filled in. The expected paths of both tests below are built from them.
    void SetUp() override {
        options.BaseDirectory = "/work/base";
        options.SpeciesDirectory = "/work/base/param";
    }
    // options must stay declared before scoped: members are built in this order and destroyed in
    // reverse, so the address handed to scoped is valid for the whole of its life.
    TGlobalOptions options;
    ScopedOptions scoped{&options};
};

TEST_F(CommentPaths, SplitTakesTheNameAndTheFolder) {
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
    };
    // The split is at the last separator of either kind, and the name ends at the first dot after
    // its first character: "notes.old.cmt" gives "notes" but ".hidden.cmt" keeps ".hidden". A
    // relative folder is put under the base directory, a drive path stays as it is, and a path
    // without a folder gets the species directory. A separator in first place does not split, so
    // "\top.cmt" keeps it in the name.
    const Case cases[] = {
        {.path = "", .name = "", .directory = "/work/base/param"},
        {.path = "param\\tempins.cmt", .name = "tempins", .directory = "/work/base/param"},
        {.path = "param/tempins.cmt", .name = "tempins", .directory = "/work/base/param"},
        {.path = "a\\b/notes.old.cmt", .name = "notes", .directory = "/work/base/a\\b"},
        {.path = "C:\\vd\\param\\x.cmt", .name = "x", .directory = "C:\\vd\\param"},
        {.path = "tempins.cmt", .name = "tempins", .directory = "/work/base/param"},
        {.path = ".hidden.cmt", .name = ".hidden", .directory = "/work/base/param"},
        {.path = "\\top.cmt", .name = "\\top", .directory = "/work/base/param"},
        {.path = "noext", .name = "noext", .directory = "/work/base/param"},
    };
    for (const Case& c : cases) {
        // The starting text shows that the folder is written in every case, even for an empty
        // path.
        LQRSstring directory = "unchanged";
        EXPECT_EQ(SplitCommentPath(c.path, directory), c.name) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
    }
}

// An empty name or extension gives an empty path, so a caller never receives something like
// "/work/base/param/.cmt" as if it were a comment file.
TEST_F(CommentPaths, CommentFileLiesInTheSpeciesDirectory) {
    struct Case {
        const char* name;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {.name = "tempins", .extension = "cmt", .path = "/work/base/param/tempins.cmt"},
        {.name = "", .extension = "cmt", .path = ""},
        {.name = "tempins", .extension = "", .path = ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommentFilePath(c.name, c.extension), c.path) << c.name;
}

// The bytes are copied unchanged: CRLF and LF line ends may be mixed, and a last line without an
// end gains none. A missing source must be noticed before the destination is opened for writing,
// or an existing file would be emptied and a new one left behind.
TEST(TextFileUtilities, CopyTextFile) {
    TempDir dir;
    WriteFile(dir / "source.cmt", "line one\r\nline two\nno end");
    EXPECT_TRUE(CopyTextFile(dir / "source.cmt", dir / "copy.ccc"));
    EXPECT_EQ(ReadFile(dir / "copy.ccc"), "line one\r\nline two\nno end");

    WriteFile(dir / "kept.ccc", "older and longer text");
    EXPECT_TRUE(CopyTextFile(dir / "source.cmt", dir / "kept.ccc"));
    EXPECT_EQ(ReadFile(dir / "kept.ccc"), "line one\r\nline two\nno end") << "the destination is emptied first";

    WriteFile(dir / "untouched.ccc", "stays");
    EXPECT_FALSE(CopyTextFile(dir / "missing.cmt", dir / "untouched.ccc"));
    EXPECT_EQ(ReadFile(dir / "untouched.ccc"), "stays");
    EXPECT_FALSE(CopyTextFile(dir / "missing.cmt", dir / "never.ccc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "never.ccc"));

    EXPECT_FALSE(CopyTextFile(dir / "source.cmt", dir / "no-such-folder/copy.ccc"));
}

// A source the folder can swap is read only as a regular comment file: a pipe, a link to a device
// and a huge sparse file are refused at once, with the source's name and the reason, and the
// destination stays as it was.
TEST(TextFileUtilities, CopyTextFileReadsOnlyARegularFileOfACommentsSize) {
    TempDir dir;
    const struct {
        const char* description;
        // Lambdas that capture nothing convert to this plain function pointer, which is why the
        // folder is passed in. Each one builds its source as notes.cmt and returns the path.
        std::string (*make)(const TempDir&);
        const char* reason;
    } cases[] = {
        {.description = "a pipe",
         .make =
             [](const TempDir& d) {
                 // Opening a pipe for reading normally waits for a writer, and none comes here. A
                 // copy that opened it the ordinary way would hang instead of failing.
                 testfiles::MakePipe(d / "notes.cmt");
                 return d / "notes.cmt";
             },
         .reason = "it is a pipe"},
        {.description = "a link to an endless device",
         .make =
             [](const TempDir& d) {
                 // The reason expected is that of the device, not of the link, so the kind of file
                 // is judged after following the link.
                 std::filesystem::create_symlink("/dev/zero", d / "notes.cmt");
                 return d / "notes.cmt";
             },
         .reason = "it is a device"},
        {.description = "a sparse file of 30 GB",
         .make =
             [](const TempDir& d) {
                 WriteFile(d / "notes.cmt", "text");
                 // Growing the file leaves its first bytes as "text", so only the size can give it
                 // away. The ull suffix is needed because 30 << 30 does not fit a 32-bit int.
                 std::filesystem::resize_file(d / "notes.cmt", 30ull << 30);
                 return d / "notes.cmt";
             },
         .reason = "it is larger than 4 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Each source is made under the same name, so the one from the round before must go first.
        // For the link this removes the link itself, not the device.
        std::filesystem::remove(dir / "notes.cmt");
        const std::string source = c.make(dir);
        WriteFile(dir / "work.ccc", "stays");
        std::string reason;
        EXPECT_FALSE(CopyTextFile(source, dir / "work.ccc", &reason));
        EXPECT_NE(reason.find("\"" + source + "\" cannot be read: " + c.reason), std::string::npos) << reason;
        EXPECT_EQ(ReadFile(dir / "work.ccc"), "stays");
    }
}

// Copied into a file of the program's own (the comment editor's working copy), a link put in its
// place is replaced and the file it leads to is left as it was.
TEST(TextFileUtilities, CopyTextFileIntoAnOwnFileReplacesALink) {
    TempDir dir;
    testfiles::InFolder working(dir.path());
    WriteFile(dir / "species.par", "species");
    WriteFile(dir / "notes.cmt", "comment");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // the species.par written above. Writing through it would turn "species" into "comment", which
    // the last check would catch.
    std::filesystem::create_symlink("species.par", dir / "cc0.ccc");
    ASSERT_TRUE(CopyTextFile(dir / "notes.cmt", dir / "cc0.ccc", nullptr, AtLink::Replace));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "cc0.ccc"));
    EXPECT_EQ(ReadFile(dir / "cc0.ccc"), "comment");
    EXPECT_EQ(ReadFile(dir / "species.par"), "species");
}

}  // namespace
