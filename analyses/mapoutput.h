// The map output of the analyses: the map associations of vdwin.ini (which map a location
// selection was last shown on), the temporary map index file vdwin.map, the scales of point
// values, and ShowResultMap, which writes vdwin.map and vdwin.ucd, opens the map window on them
// and removes them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "map/pointfile.h"

namespace fw {
class MdiClient;
class Window;
}  // namespace fw
class MapChild;

// The names of the temporary map files, in the map directory.
extern const char* const kMapInfoFileName;          // "vdwin.map"
extern const char* const kMapPointFileName;         // "vdwin.ucd"
extern const char* const kMapAssociationsSection;   // "Map Associations"
extern const char* const kTemporaryMapFileProblem;  // "Problem opening temporary mapping file .."

// Remembers mapFile as the map of the selection in section "Map Associations" of the
// configuration file (keys are exact, letter case included; other sections stay as they were).
// Nothing happens, and the answer is false, when a name is empty; false also, with the reason
// in *error, when a name would not read back as written (a map name holding a comma, a key the
// file cannot hold) or the file could not be written.
bool WriteMapAssociation(const std::string& configurationFile, const std::string& selectionFile,
                         const std::string& mapFile, std::string* error = nullptr);
// WriteMapAssociation for a choice the user just made: a refusal is told in an exclamation box
// owned by the dialog, with the reason.
void RememberMapAssociation(fw::Window* dialog, const std::string& caption, const std::string& configurationFile,
                            const std::string& selectionFile, const std::string& mapFile);
// The map remembered for the selection: the value's first comma-separated field, "" when none.
// The file is not written.
std::string ReadMapAssociation(const std::string& configurationFile, const std::string& selectionFile);

// Writes directory/vdwin.map naming the description file and vdwin.ucd as its one point file
// (CR LF line ends, through the safe writer; a link under that name is replaced, never written
// through) and answers its path in every case; on failure
// *error (when given) holds the reason, otherwise it is emptied. A description name that the
// index file cannot name as it is (a comma or a line end in it) is refused.
std::string WriteMapInfoFile(const std::string& directory, const std::string& descriptionFile,
                             std::string* error = nullptr);

// Point values on the map's scale, where 100 is the full value: an index or match value v
// (0 to 1) is stored as trunc(sqrt(v) * 100 + 0.5), and 0 below 0.005; a symbol class value c
// (percent) as trunc(sqrt(c) * 10), so that class c and the value c / 100 get nearly the same
// stored value.
int IndexPointValue(float value);
int SymbolClassPointValue(float classValue);
// The number of generations as a point of a Compare Locations map: the first species' count cut
// toward zero, the second species' rounded half up (2.7 gives 2 in slot 0 and 3 in slot 1).
int GenerationPointValue(float generations, int slot);
// The symbol classes of the point file made from the options' list, in its ascending order.
std::vector<PointClass> PointClassesOf(const SymbolClassList& classes);

// Writes vdwin.map (naming the description file) and vdwin.ucd (the points) into the directory,
// each in place of what stands under its name (a link is replaced, never written through).
// False with the reason in *error when one of them cannot be written.
bool WriteTemporaryMapFiles(const std::string& directory, const std::string& descriptionFile, const PointFile& points,
                            std::string* error = nullptr);

// What ShowResultMap needs besides the points.
struct MapOutput {
  std::string directory;        // the map directory: both temporary files are written there
  std::string descriptionFile;  // the map description (.rdf) file, relative to directory
  std::string title;            // the window title
  std::string errorCaption;     // caption of the refusals, the analysis's own
  int slot = -1;                // copied into every request of the window
  bool weeklyTable = true;      // the right-click popup offers the weekly table
};

// Writes the two temporary files, makes the map window as a child of the client, associates it
// with the dialog (and its run generation), creates it and removes both files again, also when
// the window could not be made. No window (null) after an exclamation box owned by the dialog
// when the points do not fit a point file, a file cannot be written or the map does not load
// (the box then says why).
MapChild* ShowResultMap(fw::Window* dialog, std::int64_t generation, fw::MdiClient& client, const MapOutput& output,
                        const PointFile& points);
