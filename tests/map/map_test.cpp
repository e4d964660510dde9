// Map index and description files: which is which, path resolution (names may lead out of the
// map folder), the load messages and their reasons, bounds, projections and their parameters,
// legends, hostile counts, and that reading never rewrites a file.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <random>

#include "map/datalayer.h"
#include "map/linelayer.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "map/transformation.h"
#include "maptesthelpers.h"

namespace {

using maptest::BinaryOutline;
using maptest::ReadFile;
using maptest::TempDir;
using maptest::WriteFile;

// The macro must expand to something a std::string can be built from. Paths such as "/maps/" are
// appended to it directly, so it needs no slash at its end.
const std::string kFixtures = std::string(VELDRIX_TEST_FIXTURES);

// Builds a point file in memory that differs between tests only in its title, which lets a test
// tell which file a legend came from. Other tests rely on its exact content: two points, with the
// second at latitude 10 and longitude 120, and two classes, with the second labelled "some".
PointFile Points(const std::string& title) {
    PointFile f;
    f.firstName = "Species A";
    f.secondName = "Species B";
    f.title = title;
    f.format = 2;
    f.classes = {{"none", 0}, {"some", 50}};
    f.points = {{-5, 150, 20, 30}, {10, 120, 90, 0}};
    return f;
}

// The fixture map folder copied into a fresh folder, with its binary files made.
class FixtureMap : public ::testing::Test {
protected:
    // Puts four files in the top folder and one in sub. The names on disk are lower case, while
    // tests and map files may spell them otherwise, so the lookup has to ignore case. Adding a
    // file here changes the count of 4 that ReadingNeverRewritesTheFiles expects.
    void SetUp() override {
        for (const char* name : {"world.map", "good.rdf"}) {
            WriteFile(dir.File(name), ReadFile(kFixtures + "/maps/" + name));
        }
        WriteFile(dir.File("coast.bna"), ReadFile(kFixtures + "/outlines/coast.bna"));
        // Two lines of two points each. The first argument is the count of lines written to the
        // file, and IndexFileLoadsDescriptionOutlinesAndPoints expects the same 2 from the loaded
        // outline.
        WriteFile(dir.File("sub/border.mcd"), BinaryOutline(2, {{{0, 110}, {5, 115}}, {{-5, 160}, {-6, 161}}}));
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without its point file.
        ASSERT_TRUE(WritePointFile(dir.File("points.ucd"), Points("EI")));
    }
    TempDir dir;
};

// The last extension decides, in upper or lower case. A dot in a folder name must not count, as in
// C:\OLD.MAPS\WORLD.RDF, and both slash and backslash end a folder name. A bare ".map" is an index
// too, although std::filesystem::path(".map").extension() is empty, so that function could not
// simply take over here.
TEST(MapIndexName, RecognisedByTheExtension) {
    const struct {
        const char* name;
        bool index;
    } cases[] = {
        {"world.map", true},     {"vdwin.MAP", true},          {"/maps/x.Map", true},
        {"C:\\MAPS\\A.MAP", true}, {"C:\\OLD.MAPS\\WORLD.RDF", false}, {"maps.map.rdf", false},
        {"world.mapx", false},   {".map", true},               {"map", false},
        {"sub.map/world.rdf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Map::IsIndexFileName(c.name), c.index) << c.name;
}

TEST_F(FixtureMap, IndexFileLoadsDescriptionOutlinesAndPoints) {
    // The index is given by its bare name and found through the home directory in the second
    // argument. Loading runs from the index to the description and its outlines, and the point
    // files come from the index itself.
    Map map("world.map", dir.Path());
    ASSERT_TRUE(map.IsOk()) << map.ErrorText();
    EXPECT_EQ(map.ErrorText(), "");
    EXPECT_TRUE(map.Notes().empty());

    // Bounds given the wrong way round are put in order.
    EXPECT_EQ(map.LatMin(), -10);
    EXPECT_EQ(map.LatMax(), 50);
    EXPECT_EQ(map.LongMin(), 100);
    EXPECT_EQ(map.LongMax(), 180);

    ASSERT_EQ(map.LineLayerCount(), 2); // the empty File3 is skipped
    // The layer accessors return a base pointer, so the casts prove the kind of layer as well as
    // giving access to its style and outline. The assertion after each cast stops the test before
    // a null pointer is used.
    auto* ascii = dynamic_cast<LineLayer*>(map.LineLayer(0));
    ASSERT_NE(ascii, nullptr);
    EXPECT_FALSE(ascii->IsBinary());
    EXPECT_FALSE(ascii->IsRadians()); // " R" with its blank is not "R"
    EXPECT_EQ(ascii->Style().color, fw::Color::Rgb(255, 0, 0));
    EXPECT_EQ(ascii->Style().penStyle, 2);
    EXPECT_EQ(ascii->Outline()->LineCount(), 3);
    auto* binary = dynamic_cast<LineLayer*>(map.LineLayer(1));
    ASSERT_NE(binary, nullptr);
    EXPECT_TRUE(binary->IsBinary());
    EXPECT_EQ(binary->Style().color, fw::Color::Rgb(0, 128, 0));
    EXPECT_EQ(binary->Style().penStyle, 0);
    // SUB\Border.MCD was found as sub/border.mcd.
    EXPECT_EQ(binary->Outline()->LineCount(), 2);

    ASSERT_EQ(map.DataLayerCount(), 1);
    auto* points = dynamic_cast<DataLayer*>(map.DataLayer(0));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->Points()->Count(), 2);

    ASSERT_NE(map.GetProjection(), nullptr);
    EXPECT_EQ(map.GetProjection()->Name(), "Polyconic");
    // The projection holds radians although the description gives degrees. Doubles near 2.44 lie
    // about 4.4e-16 apart, so this tolerance leaves room for only a couple of rounding steps.
    EXPECT_NEAR(map.GetProjection()->CentralMeridian(), 140 * kRadiansPerDegree, 1e-15);

    // Both variables are out parameters that the legend getters fill with the legend's position.
    // The same pair is reused below, so a check of lat or lon belongs to the getter called last
    // before it.
    double lat = 0, lon = 0;
    CKSpeciesLegend* species = map.GetSpeciesLegend(lat, lon);
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(lat, -5);
    EXPECT_EQ(lon, 105);
    EXPECT_EQ(species->Title(), "EI");
    EXPECT_EQ(species->SecondName(), "Species B");
    CKSymbolLegend* symbols = map.GetSymbolLegend(lat, lon);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->ClassCount(), 2);
    EXPECT_EQ(symbols->Labels()[1], "some");
    CKScaleLegend* scale = map.GetScaleLegend(lat, lon);
    ASSERT_NE(scale, nullptr);
    // The upper value is read through the legend, while the check after it uses lon as set by
    // GetScaleLegend and no longer the 105 of the species legend.
    EXPECT_EQ(scale->UpperValue(), 1500);
    EXPECT_EQ(lon, 170);
    EXPECT_EQ(map.SymbolFactor(), 1.0); // 0.4 is below 0.5
}

TEST_F(FixtureMap, ReadingNeverRewritesTheFiles) {
    const std::string index = ReadFile(dir.File("world.map"));
    const std::string rdf = ReadFile(dir.File("good.rdf"));
    // A rewrite with identical bytes would pass the comparison of contents, so the time of the
    // last write is kept as well.
    const auto stamp = std::filesystem::last_write_time(dir.File("good.rdf"));
    {
        // The inner block destroys the map before the files are compared, so anything written by
        // its destructor would be noticed too.
        Map map("world.map", dir.Path());
        ASSERT_TRUE(map.IsOk());
    }
    EXPECT_EQ(ReadFile(dir.File("world.map")), index);
    EXPECT_EQ(ReadFile(dir.File("good.rdf")), rdf);
    EXPECT_EQ(std::filesystem::last_write_time(dir.File("good.rdf")), stamp);
    // No temporary or backup file was left beside them.
    int files = 0;
    // Each regular file adds 1 and the folder sub adds 0, and the iterator does not descend into
    // it. That leaves world.map, good.rdf, coast.bna and points.ucd.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 4);
}

TEST_F(FixtureMap, DescriptionAloneHasNoPoints) {
    Map map("GOOD.RDF", dir.Path()); // found case-insensitively
    ASSERT_TRUE(map.IsOk()) << map.ErrorText();
    EXPECT_EQ(map.DataLayerCount(), 0);
    double lat = 0, lon = 0;
    // The same description gives both legends a position, as the test of world.map shows. They are
    // still missing here because their titles and classes come from a point file, and only an
    // index names those.
    EXPECT_EQ(map.GetSpeciesLegend(lat, lon), nullptr);
    EXPECT_EQ(map.GetSymbolLegend(lat, lon), nullptr);
    // The outlines belong to the description, so their number is the same as when the map is
    // loaded through its index.
    EXPECT_EQ(map.LineLayerCount(), 2);
}

TEST_F(FixtureMap, PointSearchThroughTheMap) {
    Map map("world.map", dir.Path());
    ASSERT_TRUE(map.IsOk());
    Transformation t;
    // The arguments are left, right, top and bottom. The largest latitude comes third because
    // north is at the top of the window.
    t.SetWindow(map.LongMin(), map.LongMax(), map.LatMax(), map.LatMin());
    t.SetScale(0, 0, 1);
    map.SetSymbolSize(10);
    // The layer's points and the searched position below go through the same transformation, so
    // that both are window positions and can be compared.
    map.DataLayer(0)->Project(&t);
    const Coordinate second(10, 120, false);
    int layer = 0;
    // The result counts points from 0, so 1 is the second point of Points(). The layer comes back
    // counted from 1: the map has a single data layer, which DataLayer() calls 0. Code that passes
    // this number on to DataLayer() has to subtract 1.
    EXPECT_EQ(map.FindPoint(t.Forward(second), layer), 1);
    EXPECT_EQ(layer, 1);
    // A position far from both symbols gives -1, which cannot be mistaken for the first point,
    // index 0.
    EXPECT_EQ(map.FindPoint(fw::Point{5000, 5000}, layer), -1);
}

// A folder with one index and one description file written from texts.
struct Written {
    TempDir dir;
    // Without an index text no m.map is written, and such tests load m.rdf by itself. The outline
    // c.mcd, with one line of two points, is made in either case, so an entry File1=c.mcd can be
    // read without further setup.
    Written(const std::string& rdf, const std::string& index = "") {
        WriteFile(dir.File("m.rdf"), rdf);
        if (!index.empty()) WriteFile(dir.File("m.map"), index);
        WriteFile(dir.File("c.mcd"), BinaryOutline(1, {{{0, 0}, {1, 1}}}));
    }
};

// Both sections are always written, even when a test passes text that makes one of them invalid.
// The rest starts on a line of its own and has to bring its own section headings, such as
// [Legends].
std::string Rdf(const std::string& files, const std::string& bounds, const std::string& rest = "") {
    return "Test map\n[MCD Files]\n" + files + "\n[Bounds]\n" + bounds + "\n" + rest;
}

// This pair is the smallest description that loads without a message. A test replaces one of the
// two or adds to them, so a failure can be traced to the part it changed.
const std::string kFiles = "Files=1\nFile1=c.mcd";
const std::string kBounds = "LatMin=-10\nLatMax=10\nLongMin=-20\nLongMax=20";

TEST(MapLoadErrors, MessagesAndTheirReasons) {
    // note: what the one note says after the folder's name ("" for the folder itself).
    const struct {
        // Shown by SCOPED_TRACE when a check fails, since the loop gives no other hint which row
        // was running.
        const char* what;
        // A third value, "-", loads m.map without writing it, which is how the row for a missing
        // index works.
        std::string index; // empty: load m.rdf alone
        // When empty, no m.rdf is written at all.
        std::string rdf;
        const char* error;
        // The first '@' is replaced by the path of the row's folder, which is not known when the
        // table is built. The text is searched for inside the note, so a row may give just a
        // fragment such as "LongMax 180.5".
        const char* note;
    } cases[] = {
        {"no index file", "-", "", "Could not read .RDF file name",
         "The map index file @/m.map could not be read: the file does not exist."},
        {"blank description name", "X\n[RDF File]\nFile=   \n", Rdf(kFiles, kBounds), "Could not read .RDF file name",
         "The map index file @/m.map names no map description file ([RDF File] File)."},
        {"missing description", "X\n[RDF File]\nFile=none.rdf\n", "", "Could not read .RDF file",
         "The map description file @/none.rdf could not be read: the file does not exist."},
        {"description is a folder", "X\n[RDF File]\nFile=sub\n", "", "Could not read .RDF file",
         "The map description file @/sub could not be read: it is a folder."},
        {"description with a drive letter", "X\n[RDF File]\nFile=D:\\maps\\m.rdf\n", "", "Could not read .RDF file",
         "The map description file D:\\maps\\m.rdf could not be read: a name with a drive letter cannot be used here."},
        {"no outline files", "", Rdf("Files=0", kBounds), "Could not read .RDF file",
         "The map description file @/m.rdf names no outline file ([MCD Files] Files)."},
        {"negative outline count", "", Rdf("Files=-3\nFile1=c.mcd", kBounds), "Could not read .RDF file",
         "The map description file @/m.rdf names no outline file ([MCD Files] Files)."},
        {"equal longitudes", "", Rdf(kFiles, "LatMin=-10\nLatMax=10\nLongMin=0\nLongMax=0"),
         "Invalid map boundaries in .RDF file",
         "The map description file @/m.rdf gives the bounds LatMin -10, LatMax 10, LongMin 0, LongMax 0 (-999: "
         "missing); latitudes must lie within -90 to 90, longitudes within -180 to 180, and each pair must differ."},
        {"missing LatMax", "", Rdf(kFiles, "LatMin=-10\nLongMin=-20\nLongMax=20"),
         "Invalid map boundaries in .RDF file", "LatMin -10, LatMax -999, LongMin -20, LongMax 20"},
        {"LongMax 180.5", "", Rdf(kFiles, "LatMin=-10\nLatMax=10\nLongMin=-20\nLongMax=180.5"),
         "Invalid map boundaries in .RDF file", "LongMax 180.5"},
        {"latitude beyond the pole", "", Rdf(kFiles, "LatMin=-91\nLatMax=10\nLongMin=-20\nLongMax=20"),
         "Invalid map boundaries in .RDF file", "LatMin -91"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Made for every row, but needed by the one with File=sub: without it that name would be
        // reported as missing instead of as a folder.
        std::filesystem::create_directories(dir.File("sub"));
        if (!c.rdf.empty()) WriteFile(dir.File("m.rdf"), c.rdf);
        std::string name = "m.rdf";
        if (!c.index.empty()) {
            name = "m.map";
            if (c.index != "-") WriteFile(dir.File("m.map"), c.index);
        }
        Map map(name, dir.Path());
        EXPECT_FALSE(map.IsOk());
        EXPECT_EQ(map.ErrorText(), c.error);
        // Holds when there are no line layers or when the first one has a file name. The count is
        // tested first, so LineLayer(0) is not called on an empty list.
        EXPECT_EQ(map.LineLayerCount() > 0 && map.LineLayer(0)->FileName().empty(), false);
        std::string note = c.note;
        if (const std::size_t at = note.find('@'); at != std::string::npos) note.replace(at, 1, dir.Path());
        // Has to be an assertion, because the lines below read the first note and would go out of
        // range on an empty list.
        ASSERT_EQ(map.Notes().size(), 1u);
        EXPECT_NE(map.Notes()[0].find(note), std::string::npos) << map.Notes()[0];
        // The report is the short message, a blank line and then the reason, so with a single note
        // it can be put together here exactly.
        EXPECT_EQ(map.LoadReport(), std::string(c.error) + "\n\n" + map.Notes()[0]);
    }
}

TEST(MapLoadErrors, UnreadableLayersKeepTheMapWithTheFirstMessageAndEveryReason) {
    // The first outline is good, the second is missing and the third is a folder, while the index
    // names two missing point files. That makes four failures of two kinds in one load.
    Written w(Rdf("Files=3\nFile1=c.mcd\nFile2=gone.mcd\nFile3=sub", kBounds),
              "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=2\nFile1=a.ucd\nFile2=b.ucd\n");
    std::filesystem::create_directories(w.dir.File("sub"));
    Map map("m.map", w.dir.Path());
    // A failed layer does not make the map fail, so IsOk() is true while ErrorText() is not empty.
    // A caller that wants to report trouble has to look at the text as well.
    EXPECT_TRUE(map.IsOk());
    EXPECT_EQ(map.ErrorText(), "Could not read " + w.dir.File("gone.mcd") + ".");
    // Layers whose file could not be read keep their place with an empty outline, so layer numbers
    // still follow the entries of the description.
    EXPECT_EQ(map.LineLayerCount(), 3);
    EXPECT_EQ(map.DataLayerCount(), 2);
    EXPECT_EQ(dynamic_cast<LineLayer*>(map.LineLayer(1))->Outline()->LineCount(), 0);
    // The whole list is compared, so its order matters: outlines first, then point files, each in
    // the order of their entries. ErrorText() names only the first of these failures.
    EXPECT_EQ(map.Notes(),
              (std::vector<LQRSstring>{
                  "The outline file " + w.dir.File("gone.mcd") + " could not be read: the file does not exist.",
                  "The outline file " + w.dir.File("sub") + " could not be read: it is a folder.",
                  "The point file " + w.dir.File("a.ucd") + " could not be read: the file does not exist.",
                  "The point file " + w.dir.File("b.ucd") + " could not be read: the file does not exist."}));

    // With its only outline readable, the first failure is a point file, which shows that the
    // message is not reserved for outlines.
    Written only(Rdf(kFiles, kBounds), "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=2\nFile1=a.ucd\nFile2=b.ucd\n");
    Map points("m.map", only.dir.Path());
    EXPECT_TRUE(points.IsOk());
    EXPECT_EQ(points.ErrorText(), "Could not read " + only.dir.File("a.ucd") + ".");
}

TEST(MapFiles, FieldsOfFileEntries) {
    // After the name come red, green, blue, the pen style, R for radians and A for text. The
    // second entry has "x", an empty field and 300 as its colours, which give 0, 0 and 255, and it
    // stops after the pen style, so it stays binary and in degrees.
    Written w(Rdf("Files=2\nFile1=c.mcd,1,2,3,4,R,A\nFile2=c.mcd,x,,300,9", kBounds));
    WriteFile(w.dir.File("c"), "");
    Map map("m.rdf", w.dir.Path());
    ASSERT_EQ(map.LineLayerCount(), 2);
    // c.mcd really holds binary data and is read as text here because of the A. The test therefore
    // checks only the style and flags of this layer, not its lines.
    auto* first = dynamic_cast<LineLayer*>(map.LineLayer(0));
    EXPECT_EQ(first->Style().color, fw::Color::Rgb(1, 2, 3));
    EXPECT_EQ(first->Style().penStyle, 4);
    EXPECT_TRUE(first->IsRadians());
    EXPECT_FALSE(first->IsBinary());
    auto* second = dynamic_cast<LineLayer*>(map.LineLayer(1));
    EXPECT_EQ(second->Style().color, fw::Color::Rgb(0, 0, 255)); // missing 0, beyond 255 clamped
    EXPECT_TRUE(second->IsBinary());
    EXPECT_FALSE(second->IsRadians());

    // A name with a comma is cut there.
    Written comma(Rdf("Files=1\nFile1=c.mcd,tail.mcd", kBounds));
    Map cut("m.rdf", comma.dir.Path());
    // If the comma were kept as part of the name, the layer would carry c.mcd,tail.mcd, a file
    // that is not there.
    EXPECT_EQ(cut.LineLayer(0)->FileName(), comma.dir.File("c.mcd"));
}

TEST(MapFiles, HugeAndOddCountsStayBounded) {
    // A count of two billion with two entries reads the two, at once.
    Written w(Rdf("Files=2000000000\nFile1=c.mcd\nFile7=c.mcd\nFile07=x.mcd\nFilex=y.mcd", kBounds),
              "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=2147483647\nFile3=p.ucd\n");
    ASSERT_TRUE(WritePointFile(w.dir.File("p.ucd"), Points("T")));
    Map map("m.map", w.dir.Path());
    // Neither x.mcd nor y.mcd exists, so taking File07 or Filex for an entry would raise the layer
    // count and leave a message. The numbers need not be consecutive: File1 and File7 give two
    // layers. The count of points is the largest 32-bit int, which a loop with an int counter up
    // to and including it could never pass.
    EXPECT_TRUE(map.IsOk()) << map.ErrorText();
    EXPECT_EQ(map.ErrorText(), "");
    EXPECT_EQ(map.LineLayerCount(), 2);
    EXPECT_EQ(map.DataLayerCount(), 1);

    // Entries beyond the count are not read; a negative point count reads none.
    Written beyond(Rdf("Files=1\nFile1=c.mcd\nFile2=c.mcd", kBounds),
                   "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=-4\nFile1=p.ucd\n");
    Map small("m.map", beyond.dir.Path());
    EXPECT_EQ(small.LineLayerCount(), 1);
    EXPECT_EQ(small.DataLayerCount(), 0);
}

TEST(MapFiles, NamesMayNameFilesInAnyFolder) {
    // Reading a file of another folder is harmless: absolute names and names with ".." are read.
    TempDir outside;
    WriteFile(outside.File("secret.mcd"), BinaryOutline(1, {{{0, 0}, {1, 1}}}));
    ASSERT_TRUE(WritePointFile(outside.File("p.ucd"), Points("T")));
    WriteFile(outside.File("o.rdf"), Rdf("Files=1\nFile1=" + outside.File("secret.mcd"), kBounds));
    // Goes up one level and down into the other folder by name, which works only while both
    // temporary folders have the same parent.
    const std::string up = "../" + std::filesystem::path(outside.Path()).filename().string();
    Written w(
        Rdf("Files=3\nFile1=" + up + "/secret.mcd\nFile2=" + outside.File("secret.mcd") + "\nFile3=c.mcd", kBounds),
        "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=1\nFile1=" + up + "\\p.ucd\n");
    Map map("m.map", w.dir.Path());
    EXPECT_TRUE(map.IsOk());
    EXPECT_EQ(map.ErrorText(), "");
    EXPECT_TRUE(map.Notes().empty());
    ASSERT_EQ(map.LineLayerCount(), 3);
    // A layer that could not be read would also be counted, so the line in each outline is what
    // proves the files were opened.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dynamic_cast<LineLayer*>(map.LineLayer(i))->Outline()->LineCount(), 1) << i;
    // The ".." stays in the stored name as it was written, while an absolute name is used without
    // the home directory in front.
    EXPECT_EQ(map.LineLayer(0)->FileName(), w.dir.Path() + "/" + up + "/secret.mcd");
    EXPECT_EQ(map.LineLayer(1)->FileName(), outside.File("secret.mcd"));
    ASSERT_EQ(map.DataLayerCount(), 1);
    // The index names this file with a backslash before p.ucd, so the two points also show that
    // the separator was converted.
    EXPECT_EQ(dynamic_cast<DataLayer*>(map.DataLayer(0))->Points()->Count(), 2);

    // A description file in another folder, named by its absolute name.
    Written index(Rdf(kFiles, kBounds), "X\n[RDF File]\nFile=" + outside.File("o.rdf") + "\n");
    Map elsewhere("m.map", index.dir.Path());
    // The index folder has an m.rdf of its own, but the description is taken from the absolute
    // name, and the outline named there is absolute too.
    EXPECT_TRUE(elsewhere.IsOk()) << elsewhere.LoadReport();
    ASSERT_EQ(elsewhere.LineLayerCount(), 1);
    EXPECT_EQ(dynamic_cast<LineLayer*>(elsewhere.LineLayer(0))->Outline()->LineCount(), 1);

    // A missing one names the file and the reason.
    Written missing(Rdf("Files=1\nFile1=" + outside.File("gone.mcd"), kBounds));
    Map gone("m.rdf", missing.dir.Path());
    // A missing file in another folder is handled like one in the map folder: the map stays usable
    // and the full name appears in both texts.
    EXPECT_TRUE(gone.IsOk());
    EXPECT_EQ(gone.ErrorText(), "Could not read " + outside.File("gone.mcd") + ".");
    EXPECT_EQ(gone.Notes(), (std::vector<LQRSstring>{"The outline file " + outside.File("gone.mcd") +
                                                     " could not be read: the file does not exist."}));
}

// An outline file that gives no line to draw is named, with why where the file says it, and the
// map is still shown; one that gives a line, even alone among empty ones, is not named.
TEST(MapLoadNotes, AnOutlineFileWithoutLinesIsNamed) {
    std::string countOnly;
    // Just the 16-bit count, with nothing after it. BinaryOutline(0, ...) instead writes a line
    // behind a count of 0, so the two rows show that the count decides and not the data that
    // follows.
    maptest::PutInt16(countOnly, 0);
    const struct {
        const char* what;
        bool binary;
        // The first argument of BinaryOutline is written as the count whatever lines are passed.
        // With -3 the file still holds one line, yet the note speaks of 0, because a negative
        // count is treated as none.
        std::string file;
        const char* note;  // after "The outline file <name> ", or nullptr for none
    } cases[] = {
        {.what = "a count of 0 before a line",
         .binary = true,
         .file = BinaryOutline(0, {{{1, 1}, {2, 2}}}),
         .note = "gives no line to draw: its count of lines is 0; the map is shown without it."},
        {.what = "a count of 0 alone",
         .binary = true,
         .file = countOnly,
         .note = "gives no line to draw: its count of lines is 0; the map is shown without it."},
        {.what = "a negative count",
         .binary = true,
         .file = BinaryOutline(-3, {{{1, 1}}}),
         .note = "gives no line to draw: its count of lines is 0; the map is shown without it."},
        {.what = "an empty file",
         .binary = true,
         .file = "",
         .note = "gives no line to draw: it holds no count of lines; the map is shown without it."},
        {.what = "lines without points",
         .binary = true,
         .file = BinaryOutline(2, {{}, {}}),
         .note = "gives no line to draw; the map is shown without it."},
        {.what = "a text file without a header",
         .binary = false,
         .file = "\nno header\n",
         .note = "gives no line to draw; the map is shown without it."},
        {.what = "one line among empty ones",
         .binary = true,
         .file = BinaryOutline(2, {{}, {{1, 1}}}),
         .note = nullptr},
        {.what = "a text line", .binary = false, .file = "1 1\n2 3\n", .note = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A text file needs the A in the last field, so the fields before it are filled with 0 for
        // the colour and pen, and the one for radians is left empty. The good c.mcd comes first,
        // so a note can only concern o.mcd, which is layer 1.
        Written w(Rdf(std::string("Files=2\nFile1=c.mcd\nFile2=o.mcd") + (c.binary ? "" : ",0,0,0,0,,A"), kBounds));
        WriteFile(w.dir.File("o.mcd"), c.file);
        Map map("m.rdf", w.dir.Path());
        EXPECT_TRUE(map.IsOk());
        // An outline without lines is reported only as a note. The message stays empty, unlike for
        // a file that cannot be read.
        EXPECT_EQ(map.ErrorText(), "");
        ASSERT_EQ(map.LineLayerCount(), 2);
        EXPECT_EQ(dynamic_cast<LineLayer*>(map.LineLayer(1))->IsBinary(), c.binary);
        if (!c.note) {
            EXPECT_TRUE(map.Notes().empty());
            continue;
        }
        EXPECT_EQ(map.Notes(), (std::vector<LQRSstring>{"The outline file " + w.dir.File("o.mcd") + " " + c.note}));
    }
}

TEST(MapProjection, ParametersFromTheDescription) {
    // The table gives the expected meridians in radians, so the values the descriptions state in
    // degrees are multiplied by this.
    const double d = kRadiansPerDegree;
    const struct {
        const char* what;
        const char* description;
        const char* projection; // "" for the direct view
        double centralMeridian;
        // Separates two ways to the direct view. An absent or unknown projection name leads there
        // silently, while a known one with missing or unusable parallels is explained by a note.
        // Bonne at parallel 0 needs the cotangent of 0, and Lambert with 30 and -30 has a cone
        // constant of 0, so neither formula can be worked out.
        bool note;
    } cases[] = {
        {"no section", "", "", 0, false},
        {"unknown name", "Projection=Mercator\n", "", 0, false},
        {"direct view by name", "Projection=Direct (Longitude; Latitude)\n", "", 0, false},
        {"missing central meridian keeps 0", "Projection=NormalMercator\n", "NormalMercator", 0, false},
        {"-999 means not given", "Projection=NormalMercator\nCentral Meridian=-999\n", "NormalMercator", 0, false},
        {"empty value keeps 0", "Projection=Polyconic\nCentral Meridian=\n", "Polyconic", 0, false},
        {"degrees", "Projection=Polyconic\nCentral Meridian=30\n", "Polyconic", 30 * d, false},
        {"radians", "Projection=Polyconic\nCentral Meridian=0.5,R\n", "Polyconic", 0.5, false},
        {"blank before R is degrees", "Projection=Polyconic\nCentral Meridian=2, R\n", "Polyconic", 2 * d, false},
        {"Bonne without its parallel", "Projection=Bonne\nCentral Meridian=10\n", "", 0, true},
        {"Bonne at the equator", "Projection=Bonne\nStandard Parallel=0\n", "", 0, true},
        {"Bonne", "Projection=Bonne\nCentral Meridian=10\nStandard Parallel=45\n", "Bonne", 10 * d, false},
        {"Lambert without a second parallel", "Projection=Lambert's Conformal Conic\nStandard Parallel 1=30\n", "", 0, true},
        {"Lambert with opposite parallels", "Projection=Lambert's Conformal Conic\nStandard Parallel 1=30\nStandard Parallel 2=-30\n", "", 0, true},
        {"Lambert", "Projection=Lambert's Conformal Conic\nCentral Meridian=-100\nStandard Parallel 1=20\nStandard Parallel 2=60\n",
         "Lambert's Conformal Conic", -100 * d, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The heading is left out along with the text, so the first row tests a description
        // without the section and not just an empty one.
        const std::string description = *c.description ? std::string("[Description]\n") + c.description : "";
        Written w(Rdf(kFiles, kBounds, description));
        Map map("m.rdf", w.dir.Path());
        ASSERT_TRUE(map.IsOk()) << map.ErrorText();
        if (!*c.projection) {
            EXPECT_EQ(map.GetProjection(), nullptr);
        } else {
            ASSERT_NE(map.GetProjection(), nullptr);
            EXPECT_EQ(map.GetProjection()->Name(), c.projection);
            EXPECT_NEAR(map.GetProjection()->CentralMeridian(), c.centralMeridian, 1e-15);
        }
        EXPECT_EQ(map.Notes().size(), c.note ? 1u : 0u);
        if (c.note) {
            EXPECT_NE(map.Notes()[0].find("direct view"), std::string::npos) << map.Notes()[0];
        }
    }
}

TEST(MapLegends, PositionsFactorAndSymbolSize) {
    const struct {
        // The limit of 0.5 is inclusive: 0.4 falls back to 1.0 and 0.5 is kept. The scale legend
        // needs both of its coordinates, so a latitude alone gives none, while an unreadable upper
        // value does not prevent it.
        const char* legends;
        double factor;
        bool scale;
    } cases[] = {
        {"", 1.0, false},
        {"Symbol Factor=0.4\n", 1.0, false},
        {"Symbol Factor=0.5\n", 0.5, false},
        {"Symbol Factor=1.5\nScale Latitude=1\n", 1.5, false},
        {"Scale Latitude=1\nScale Longitude=2\nScale Upper Value=x\n", 1.0, true},
    };
    for (const auto& c : cases) {
        Written w(Rdf(kFiles, kBounds, std::string("[Legends]\n") + c.legends));
        Map map("m.rdf", w.dir.Path());
        ASSERT_TRUE(map.IsOk());
        EXPECT_EQ(map.SymbolFactor(), c.factor) << c.legends;
        double lat = 0, lon = 0;
        EXPECT_EQ(map.GetScaleLegend(lat, lon) != nullptr, c.scale) << c.legends;
    }
    Written w(Rdf(kFiles, kBounds, "[Legends]\nSymbol Factor=0.5\n"));
    Map half("m.rdf", w.dir.Path());
    half.SetSymbolSize(1.5);
    // The product would be 1.5 * 0.5 = 0.75, but the size comes out as 1.0.
    EXPECT_EQ(half.SymbolSize(), 1.0);
    Written v(Rdf(kFiles, kBounds, "[Legends]\nSymbol Factor=1.5\n"));
    Map big("m.rdf", v.dir.Path());
    big.SetSymbolSize(12);
    // Here the factor applies unchanged: 12 * 1.5 = 18.
    EXPECT_EQ(big.SymbolSize(), 18.0);
}

TEST(MapLegends, MadeOnlyWithAPositionAndTheLastPointFileWins) {
    const std::string index = "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=2\nFile1=a.ucd\nFile2=b.ucd\n";
    // The species legend gets both coordinates and the symbol legend only a latitude, so a single
    // load covers a legend that is made and one that is not.
    Written w(Rdf(kFiles, kBounds, "[Legends]\nSpecies Latitude=1\nSpecies Longitude=2\nSymbol Latitude=3\n"), index);
    ASSERT_TRUE(WritePointFile(w.dir.File("a.ucd"), Points("first")));
    ASSERT_TRUE(WritePointFile(w.dir.File("b.ucd"), Points("second")));
    Map map("m.map", w.dir.Path());
    double lat = 0, lon = 0;
    CKSpeciesLegend* species = map.GetSpeciesLegend(lat, lon);
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->Title(), "second");
    EXPECT_EQ(map.GetSymbolLegend(lat, lon), nullptr); // no Symbol Longitude
}

TEST(MapFiles, TruncatedPointFileIsNoted) {
    Written w(Rdf(kFiles, kBounds), "X\n[RDF File]\nFile=m.rdf\n[UCD Files]\nFiles=1\nFile1=p.ucd\n");
    const std::string bytes = PointFileBytes(Points("T"));
    // Cutting five bytes off the end breaks the last of the two points. The complete one before it
    // is kept, so the layer counts 1, and the damage appears as a note without a message.
    WriteFile(w.dir.File("p.ucd"), bytes.substr(0, bytes.size() - 5));
    Map map("m.map", w.dir.Path());
    EXPECT_TRUE(map.IsOk());
    EXPECT_EQ(map.ErrorText(), "");
    ASSERT_EQ(map.Notes().size(), 1u);
    EXPECT_EQ(dynamic_cast<DataLayer*>(map.DataLayer(0))->Points()->Count(), 1);
}

TEST(MapFiles, NumbersInTheCLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the pointer from setlocale may refer to storage that the next call
    // overwrites, and the old name is needed to restore the locale.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale installed";
    // In a locale with a decimal comma, strtod would stop at the point and read -10.5 as -10. The
    // checked values all have a fraction, so such a loss would show.
    Written w(Rdf(kFiles, "LatMin=-10.5\nLatMax=10.25\nLongMin=-20\nLongMax=20", "[Legends]\nSymbol Factor=1.5\n"));
    Map map("m.rdf", w.dir.Path());
    // The locale belongs to the whole process, so it is restored right after loading, before tests
    // that follow can be affected by it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(map.LatMin(), -10.5);
    EXPECT_EQ(map.LatMax(), 10.25);
    EXPECT_EQ(map.SymbolFactor(), 1.5);
}

TEST(MapFiles, EmptyHomeDirectoryMeansTheMapFilesFolder) {
    Written w(Rdf(kFiles, kBounds));
    // With no home directory given, the folder is taken from the map file's full name. The empty
    // message below shows that c.mcd was looked up there as well.
    Map map(w.dir.File("m.rdf"), "");
    EXPECT_TRUE(map.IsOk()) << map.ErrorText();
    EXPECT_EQ(map.ErrorText(), "");
    EXPECT_EQ(map.HomeDir(), w.dir.Path());
}

TEST(MapFiles, HostileFilesLoadOrFailCleanly) {
    // Index and description files of random keys, counts, names and numbers, with random
    // outline and point files beside them: each loads what it can or fails with a message.
    std::mt19937 random(11);
    const char* words[] = {"[MCD Files]", "[Bounds]", "[Description]", "[Legends]", "[RDF File]", "[UCD Files]",
                           "Files=", "File1=", "File2=", "File99999=", "LatMin=", "LatMax=", "LongMin=", "LongMax=",
                           "Projection=Bonne", "Projection=Lambert's Conformal Conic", "Standard Parallel=",
                           "Standard Parallel 1=", "Central Meridian=", "Symbol Factor=", "Species Latitude=",
                           "Species Longitude=", "File=m.rdf", "a.mcd", "b.ucd", "../x", ",R,A", ",", "-999",
                           "2147483647", "-2147483648", "1e308", "nan", "90", "-180", "\r\n", "\n", "="};
    for (int round = 0; round < 60; ++round) {
        TempDir dir;
        // Joins up to 59 random pieces, or none for an empty file. Only about half are followed by
        // a line break, so keys, values and headings also run together on one line.
        auto text = [&] {
            std::string t;
            const int n = static_cast<int>(random() % 60);
            for (int i = 0; i < n; ++i) {
                t += words[random() % std::size(words)];
                // The cast comes before the subtraction because the generator returns an unsigned
                // type, in which 0 - 200 would wrap to a huge number. The result lies between -200
                // and 199, so it can fall inside or outside the allowed bounds.
                if (random() % 3 == 0) t += std::to_string(static_cast<int>(random() % 400) - 200);
                if (random() % 2 == 0) t += "\n";
            }
            return t;
        };
        WriteFile(dir.File("m.rdf"), text());
        WriteFile(dir.File("m.map"), text());
        // From 0 to 2999 bytes, written both as the outline and as the point file, so both binary
        // readers meet arbitrary counts and sudden ends.
        std::string junk(static_cast<std::size_t>(random() % 3000), '\0');
        for (char& b : junk) b = static_cast<char>(random());
        WriteFile(dir.File("a.mcd"), junk);
        WriteFile(dir.File("b.ucd"), junk);
        // Loads each folder twice, once from the description and once through the index, which can
        // reach the same m.rdf when its random text happens to name it.
        for (const char* name : {"m.rdf", "m.map"}) {
            Map map(name, dir.Path());
            // Random input has no expected result, so only the promise to callers is checked: a
            // map that reports success has valid bounds, and one that fails has a message. A
            // successful map may carry a message too, so that is not ruled out here.
            if (map.IsOk()) {
                EXPECT_TRUE(map.BoundsValid());
            } else {
                EXPECT_FALSE(map.ErrorText().empty());
            }
        }
    }
}

} // namespace
