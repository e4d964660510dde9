// Tests of the species exchange file and the species text report: both against golden files,
// the refusal to write onto an existing exchange file, and comment files outside the folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/species.h"
#include "engine/speciesexport.h"
#include "engine/speciesfile.h"
#include "speciesfiles_testutil.h"

using namespace speciesfiles;

namespace {

// A species with every kind of line: modified text, comment file, negative and small values,
// both soil-model values.
Species FullSpecies() {
    Species species{LQRSstring("Example moth")};
    // A fixed text instead of the current date, since the output is compared with golden files.
    species.SetModified("Mon Dec 14 19:41 2026");
    species.SetCommentFile("param\\moth.cmt", false);
    // Values stand in parameter index order. Zeros occur even where the range starts above 0, as
    // for TTHD (10..50), which accepts zero as a special case.
    const float values[SPECIES_PARAM_COUNT] = {
        8, 14, 26.5f, 32, 450, 0.1f, 0.4f, 1.2f, 2, 11.5f, 10, 12, 21, 1, 14.5f, 9, -2,
        0.0005f, 12, 0.0001f, 36, 0.0015f, 0, 0, 0.05f, 0.004f, 2.5f, 0.0015f, -1.5f,
        0.06f, 0.0002f, 1, 2, 0.0001f, 0, 0, 0, 37, 2.4f, 0.0003f};
    // The check has to be independent: while DV1 is still 0, a dependent check would cap DV0 at
    // -0.001 and refuse its 8.
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) EXPECT_TRUE(species.SetParam(i, values[i], true)) << i;
    species.SetSTRMAX(80.0f);
    species.SetPETCF(0.85f);
    return species;
}

class SpeciesExportTest : public ::testing::Test {
protected:
    Workspace ws;
};

}  // namespace

// ---- exchange file ------------------------------------------------------------------------

TEST_F(SpeciesExportTest, FullSpeciesEqualsGoldenFile) {
    const std::string path = ws / "moth.vdp";
    // The target must not exist yet, or the export would refuse it.
    ASSERT_EQ(ExportSpecies(FullSpecies(), path), EXPORT_OK);
    EXPECT_EQ(ReadFile(path), ReadFile(Fixture("export_full.vdp")));
}

TEST_F(SpeciesExportTest, PlainSpeciesEqualsGoldenFileUnderCommaLocale) {
    // The locale has to stay active during the export. It writes decimals with a comma, so a
    // number formatted through it would differ from the golden file's text. The assertion stops
    // the test where the locale isn't installed, as it would then prove nothing.
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    Species plain{LQRSstring("Plain")};
    plain.SetParam(DV0, 10.0f, true);
    plain.SetParam(DTCD, -2.5f, true);
    const std::string path = ws / "plain.vdp";
    ASSERT_EQ(ExportSpecies(plain, path), EXPORT_OK);
    EXPECT_EQ(ReadFile(path), ReadFile(Fixture("export_plain.vdp")));
}

TEST_F(SpeciesExportTest, LongNameIsCutToFifty) {
    const std::string path = ws / "long.vdp";
    ASSERT_EQ(ExportSpecies(Species{LQRSstring(std::string(60, 'x'))}, path), EXPORT_OK);
    // 9 characters of keyword and blanks, 50 of the name and the line end make 60.
    EXPECT_EQ(ReadFile(path).substr(0, 60), "SPECIES  " + std::string(50, 'x') + "\n");
    // A three-byte character across the 50th byte is left out whole.
    const std::string utf8 = ws / "utf8.vdp";
    ASSERT_EQ(ExportSpecies(Species{LQRSstring(std::string(48, 'x').append("\xE2\x82\xAC tail"))}, utf8), EXPORT_OK);
    // The character takes bytes 49 to 51, so it would pass the limit of 50. Cutting before it
    // leaves 48 bytes, and 9 + 48 + 1 = 58.
    EXPECT_EQ(ReadFile(utf8).substr(0, 58), "SPECIES  " + std::string(48, 'x') + "\n");
}

TEST_F(SpeciesExportTest, ExportedFileReadsBack) {
    const std::string path = ws / "moth.vdp";
    const Species original = FullSpecies();
    ASSERT_EQ(ExportSpecies(original, path), EXPORT_OK);
    std::istringstream in(ReadFile(path));
    Species back{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, back));
    EXPECT_EQ(back.GetName(), original.GetName());
    EXPECT_EQ(back.GetModified(), original.GetModified());
    EXPECT_EQ(back.GetCommentFile(), original.GetCommentFile());
    // The tolerance allows for rounding at the sixth decimal and is still far below the smallest
    // nonzero value, 0.0001.
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) EXPECT_NEAR(back.GetParam(i), original.GetParam(i), 5e-7) << i;
    EXPECT_FLOAT_EQ(back.GetSTRMAX(), 80.0f);
    EXPECT_FLOAT_EQ(back.GetPETCF(), 0.85f);
}

TEST_F(SpeciesExportTest, RefusesExistingFileAndBadPaths) {
    const std::string existing = ws / "old.vdp";
    WriteFile(existing, "keep me");
    EXPECT_EQ(ExportSpecies(FullSpecies(), existing), EXPORT_FILE_EXISTS);
    EXPECT_EQ(ReadFile(existing), "keep me");
    std::filesystem::create_directory(ws / "folder.vdp");
    // A folder of that name counts as an existing file as well.
    EXPECT_EQ(ExportSpecies(FullSpecies(), ws / "folder.vdp"), EXPORT_FILE_EXISTS);
    // A missing parent folder gives an error code of its own, different from EXPORT_CREATE_FAILED,
    // and the export must not create the parents.
    const int missingFolder = ExportSpecies(FullSpecies(), ws / "no/such/folder.vdp");
    EXPECT_NE(missingFolder, EXPORT_OK);
    EXPECT_NE(missingFolder, EXPORT_CREATE_FAILED);
    EXPECT_FALSE(Exists(ws / "no"));
    EXPECT_EQ(ExportSpecies(FullSpecies(), ""), EXPORT_BAD_PATH);
}

TEST_F(SpeciesExportTest, FolderThatCannotBeWrittenGivesCreateFailed) {
    std::filesystem::create_directory(ws / "locked");
    {
        ReadOnlyPath readOnly(ws / "locked");
        // Permissions don't hold back every user, root for example. Without an effective lock the
        // export would succeed and the test would mean nothing.
        ASSERT_TRUE(readOnly.effective());
        EXPECT_EQ(ExportSpecies(FullSpecies(), ws / "locked/moth.vdp"), EXPORT_CREATE_FAILED);
    }
    // A failed export must leave nothing behind, not even a partly written file.
    EXPECT_TRUE(std::filesystem::is_empty(ws / "locked"));
}

// ---- text report --------------------------------------------------------------------------

TEST_F(SpeciesExportTest, TextReportEqualsGoldenFile) {
    // The comment was written on another system: CR LF line ends, no line end at its end.
    WriteFile(ws.species() + "/moth.cmt", "An example moth made for this program.\r\nNot fitted to a real organism.");
    const std::string path = ws / "moth.txt";
    // Unlike the export, the report overwrites an existing file.
    WriteFile(path, "an older report that is replaced");
    ASSERT_TRUE(WriteTextReport(FullSpecies(), path));
    EXPECT_EQ(ReadFile(path), ReadFile(Fixture("report_full.txt")));
}

TEST_F(SpeciesExportTest, TextReportLeavesOutTheCommentsByteOrderMark) {
    // The mark is a separate literal because a hex escape takes in all hex digits that follow:
    // joined to the next text, \xBF would swallow the A of "An".
    WriteFile(ws.species() + "/moth.cmt",
              "\xEF\xBB\xBF"
              "An example moth made for this program.\r\nNot fitted to a real organism.");
    const std::string path = ws / "moth.txt";
    ASSERT_TRUE(WriteTextReport(FullSpecies(), path));
    EXPECT_EQ(ReadFile(path), ReadFile(Fixture("report_full.txt")));
}

TEST_F(SpeciesExportTest, TextReportWithoutCommentOrModified) {
    Species plain{LQRSstring("Plain")};
    plain.SetCommentFile("param\\missing.cmt", false);
    plain.SetParam(DV0, 10.0f, true);
    const std::string path = ws / "plain.txt";
    ASSERT_TRUE(WriteTextReport(plain, path));
    const std::string report = ReadFile(path);
    // The parameters follow the name directly, so a comment file that can't be found adds no
    // heading and doesn't fail the report.
    EXPECT_EQ(report.substr(0, 36), "Species Name:  Plain\n\nParameters:\nTe");
    EXPECT_NE(report.find("Temperature:\n\tDV0: 10.000000\n\tDV1: 0.000000\n"), std::string::npos);
    EXPECT_EQ(report.find("STRMAX"), std::string::npos);
    // PHW is the last parameter and the report ends with its line, so no soil-model section
    // follows for a species without those values.
    EXPECT_EQ(report.substr(report.size() - 15), "\tPHW: 0.000000\n");
}

TEST_F(SpeciesExportTest, TextReportReadsNoCommentOutsideTheFolders) {
    // The folder lies beside the workspace and shares its path as a text prefix, so comparing path
    // beginnings as plain text would not keep it out.
    const std::string outside = ws.base() + "-secret";
    std::filesystem::create_directories(outside);
    WriteFile(outside + "/secret.cmt", "SECRET");
    const std::string leaf = std::filesystem::path(ws.base()).filename().string();
    // Two ways out of the workspace: an absolute path, and a relative one that climbs up with
    // "..".
    for (const std::string& name : {std::string(outside + "/secret.cmt"), "../" + leaf + "-secret/secret.cmt"}) {
        Species species{LQRSstring("Nosy")};
        species.SetCommentFile(LQRSstring(name), false);
        const std::string path = ws / "nosy.txt";
        ASSERT_TRUE(WriteTextReport(species, path));
        EXPECT_EQ(ReadFile(path).find("SECRET"), std::string::npos) << name;
        EXPECT_EQ(ReadFile(path).find("Comment:"), std::string::npos) << name;
    }
    std::error_code ec;
    // The error code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(outside, ec);
}

TEST_F(SpeciesExportTest, TextReportFailureIsReported) {
    const std::string path = ws.species() + "/report.txt";
    WriteFile(path, "old report");
    {
        ReadOnlyPath readOnly(ws.species());
        ASSERT_TRUE(readOnly.effective());
        EXPECT_FALSE(WriteTextReport(FullSpecies(), path));
    }
    // The old report must survive whole; truncating it before the failure would lose it.
    EXPECT_EQ(ReadFile(path), "old report");
    EXPECT_FALSE(WriteTextReport(FullSpecies(), ws / "no/such/report.txt"));
}
