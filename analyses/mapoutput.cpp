// Map associations, the temporary map files and the opening of a result map.
#include "analyses/mapoutput.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "foundation/lqrsini.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "map/map.h"
#include "map/mapwindow.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/mapchild.h"

const char* const kMapInfoFileName = "vdwin.map";
const char* const kMapPointFileName = "vdwin.ucd";
const char* const kMapAssociationsSection = "Map Associations";
const char* const kTemporaryMapFileProblem = "Problem opening temporary mapping file ..";

namespace {

const char* const kMapNotShown = "The map cannot be shown.";

// Removes the temporary files when the map has been made, or when it could not be. They were
// written in place of whatever stood under their names (a link is replaced, never followed), so
// only the program's own files or links are removed, never a folder.
class TemporaryMapFiles {
 public:
  explicit TemporaryMapFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  ~TemporaryMapFiles() {
    for (const std::string& path : paths_) RemoveOwnFile(path);
  }
  TemporaryMapFiles(const TemporaryMapFiles&) = delete;
  TemporaryMapFiles& operator=(const TemporaryMapFiles&) = delete;

 private:
  std::vector<std::string> paths_;
};

void ShowProblem(fw::Window* owner, const std::string& text, const std::string& reason, const std::string& caption,
                 unsigned icon) {
  fw::MessageBox(owner, reason.empty() ? text : text + "\n\n" + reason, caption, icon);
}

std::string CommaInMapName(const std::string& mapFile) {
  return "The map description file name \"" + mapFile +
         "\" holds a comma, which the map files cannot name (a name is read up to its first comma). Please rename "
         "the file.";
}

// The map the window read, or none when it has no display.
const Map* LoadedMap(const MapChild& child) {
  const MapDisplay* display = child.GetMap() ? child.GetMap()->GetMapDisplay() : nullptr;
  const cartix::Display* shown = display ? display->GetDisplay() : nullptr;
  return shown ? shown->GetMap() : nullptr;
}

}  // namespace

bool WriteMapAssociation(const std::string& configurationFile, const std::string& selectionFile,
                         const std::string& mapFile, std::string* error) {
  if (error) error->clear();
  if (configurationFile.empty() || selectionFile.empty() || mapFile.empty()) return false;
  auto refuse = [error](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  // Only the first comma-separated field of the value is read back.
  if (mapFile.find(',') != std::string::npos) return refuse(CommaInMapName(mapFile));
  LQRSini ini(configurationFile, ",");
  ini.SetSection(kMapAssociationsSection);
  ini.SetString(selectionFile, 0, mapFile);
  if (!ini.IsModified()) return refuse(ini.RefusedChange());  // a name the file cannot hold
  if (!ini.Write()) return refuse(ini.LastError());
  return true;
}

void RememberMapAssociation(fw::Window* dialog, const std::string& caption, const std::string& configurationFile,
                            const std::string& selectionFile, const std::string& mapFile) {
  std::string reason;
  if (WriteMapAssociation(configurationFile, selectionFile, mapFile, &reason) || reason.empty()) return;
  ShowProblem(dialog, "The map \"" + mapFile + "\" cannot be remembered for the selection \"" + selectionFile + "\".",
              reason, caption, fw::MB_ICONEXCLAMATION);
}

std::string ReadMapAssociation(const std::string& configurationFile, const std::string& selectionFile) {
  if (configurationFile.empty() || selectionFile.empty()) return std::string();
  LQRSini ini(configurationFile, ",");
  ini.SetNotFoundValue("");
  ini.SetSection(kMapAssociationsSection);
  std::string map = ini.GetString(selectionFile, 0);
  ini.DiscardChanges();
  return map;
}

std::string WriteMapInfoFile(const std::string& directory, const std::string& descriptionFile, std::string* error) {
  const std::string path = JoinPath(directory, kMapInfoFileName);
  std::string reason;
  if (descriptionFile.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    // A line end in the name would make the file name something else.
    reason = "The map file name holds a line end.";
  } else if (descriptionFile.find(',') != std::string::npos) {
    reason = CommaInMapName(descriptionFile);
  } else {
    const std::string text = std::string("Mapping Information File\r\n\r\n[RDF File]\r\nFile=") + descriptionFile +
                             "\r\n\r\n[UCD Files]\r\nFiles=1\r\nFile1=" + kMapPointFileName + "\r\n";
    // The program's own file: a link in its place is replaced, never written through.
    WriteFileSafely(path, text, &reason, AtLink::Replace, OwnFile::Map);
  }
  if (error) *error = reason;
  return path;
}

int IndexPointValue(float value) {
  // The comparison is made on the float widened to double, so a float holding 0.005 is below it.
  if (!(static_cast<double>(value) >= 0.005)) return 0;
  return TruncateToInt(std::sqrt(static_cast<double>(value)) * 100.0 + 0.5);
}

int GenerationPointValue(float generations, int slot) {
  const double value = static_cast<double>(generations);
  return TruncateToInt(slot == 1 ? value + 0.5 : value);
}

int SymbolClassPointValue(float classValue) {
  if (!(classValue > 0.0f)) return 0;
  return TruncateToInt(std::sqrt(static_cast<double>(classValue)) * 10.0);
}

std::vector<PointClass> PointClassesOf(const SymbolClassList& classes) {
  std::vector<PointClass> out;
  for (const valuelabelStruct& c : classes) out.push_back({c.label, SymbolClassPointValue(c.value)});
  return out;
}

bool WriteTemporaryMapFiles(const std::string& directory, const std::string& descriptionFile, const PointFile& points,
                            std::string* error) {
  std::string reason;
  WriteMapInfoFile(directory, descriptionFile, &reason);
  if (reason.empty())
    WritePointFile(JoinPath(directory, kMapPointFileName), points, &reason, AtLink::Replace, OwnFile::Map);
  if (error) *error = reason;
  return reason.empty();
}

MapChild* ShowResultMap(fw::Window* dialog, std::int64_t generation, fw::MdiClient& client, const MapOutput& output,
                        const PointFile& points) {
  if (points.points.size() > kMaxPointFileCount) {
    // The point file counts its points in 16 bits: a larger map would be drawn wrong.
    ShowProblem(dialog,
                "This map would show " + FormatInt(static_cast<long long>(points.points.size())) +
                    " locations, but a map can show at most " + FormatInt(kMaxPointFileCount) +
                    ".\nPlease choose a smaller location selection.",
                std::string(), output.errorCaption, fw::MB_ICONEXCLAMATION);
    return nullptr;
  }
  std::unique_ptr<MapChild> child;
  {
    // The map window reads every file while it is constructed: both go right after, or when the
    // window cannot be made.
    TemporaryMapFiles temporary(
        {JoinPath(output.directory, kMapInfoFileName), JoinPath(output.directory, kMapPointFileName)});
    std::string reason;
    if (!WriteTemporaryMapFiles(output.directory, output.descriptionFile, points, &reason)) {
      // A file that cannot be written is a failed operation; the reason names the file.
      ShowProblem(dialog, kTemporaryMapFileProblem, reason, output.errorCaption, fw::MB_ICONSTOP);
      return nullptr;
    }
    try {
      child = std::make_unique<MapChild>(output.slot, kMapInfoFileName, output.directory, client, output.title,
                                         output.weeklyTable);
    } catch (const std::bad_alloc&) {
      ShowProblem(dialog, kMapNotShown, "There is not enough memory to read the map's files.", output.errorCaption,
                  fw::MB_ICONSTOP);
      return nullptr;
    } catch (const std::exception& failure) {
      ShowProblem(dialog, kMapNotShown, failure.what(), output.errorCaption, fw::MB_ICONSTOP);
      return nullptr;
    }
  }
  // A map that did not load would open as an empty window: the reason is told instead.
  if (const Map* map = LoadedMap(*child); map && !map->IsOk()) {
    ShowProblem(dialog, kMapNotShown, map->LoadReport(), output.errorCaption, fw::MB_ICONEXCLAMATION);
    return nullptr;
  }
  child->SetAssociate(dialog, generation);
  if (!child->Create()) {
    ShowProblem(dialog, kMapNotShown, "The map window could not be made.", output.errorCaption, fw::MB_ICONSTOP);
    return nullptr;
  }
  return child.release();
}
