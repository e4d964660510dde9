// Tells the program's own files by their real names and by the files they are.
#include "shell/ownfiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "foundation/folderlock.h"
#include "foundation/globaloptions.h"
#include "foundation/knownownfiles.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "map/map.h"
#include "metdata/metdatabase.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

// The real name of a stored name as found on disk; empty when it is not there.
std::string RealName(const std::string& stored) {
  if (stored.empty()) return std::string();
  const std::string found = FindStoredFile(ToNativePath(stored));
  std::error_code error;
  const fs::path real = found.empty() ? fs::path() : fs::canonical(found, error);
  return error ? std::string() : real.string();
}

bool HasExtension(const std::string& path, const char* extension) {
  return LQRSstring(fs::path(path).extension().string()).EqualsNoCase(extension);
}

// Whether the file at realPath (target, as it is there: a link being no second name of the file)
// is the file real: the same real name, or the same file by device and inode.
bool IsFile(const std::string& realPath, const struct stat& target, const std::string& real) {
  if (real.empty()) return false;
  if (real == realPath) return true;
  struct stat own {};
  return ::stat(real.c_str(), &own) == 0 && own.st_dev == target.st_dev && own.st_ino == target.st_ino;
}

// Whether the file at realPath (target), inside the map folder maps, is one of the maps' files:
// of a map file's extension (a description .rdf, an index .map, an outline .mcd as the program's
// maps have them, a point file .ucd), or named by a description or index file of the folder (an
// outline or point file of any name, the description an index names). Any other file there is
// the user's.
bool IsMapFile(const std::string& maps, const std::string& realPath, const struct stat& target) {
  for (const char* extension : {".rdf", ".map", ".mcd", ".ucd"})
    if (HasExtension(realPath, extension)) return true;
  std::error_code error;
  for (fs::directory_iterator entry(maps, error), end; !error && entry != end; entry.increment(error)) {
    const std::string file = entry->path().string();
    if (!HasExtension(file, ".rdf") && !HasExtension(file, ".map")) continue;
    for (const std::string& named : Map::NamedFiles(file, maps))
      if (IsFile(realPath, target, RealName(named))) return true;
  }
  return false;
}

// The own files the settings name, each a kind of its own, as the user is told them.
const char* Told(OwnFile kind) {
  switch (kind) {
    case OwnFile::Configuration: return "the configuration file";
    case OwnFile::Species: return "the species file";
    case OwnFile::Scenario: return "the scenario file";
    case OwnFile::MetDataBase: return "the met-data base";
    case OwnFile::Lock: return "the lock file of the working folder";
    case OwnFile::InstanceLock: return "the program's instance lock";
    default: return "";
  }
}

struct NamedFile {
  OwnFile kind;
  std::string stored;
};

// The files the settings name now.
std::vector<NamedFile> NamedFiles(const TGlobalOptions& options) {
  return {
      {OwnFile::Configuration, options.IniFile},
      {OwnFile::Species, options.Specfile},
      {OwnFile::Scenario, options.ScenFile},
      {OwnFile::MetDataBase, getMetDataFileName()},
      {OwnFile::Lock, FolderLock::kFileName},
      {OwnFile::InstanceLock, fw::GetServices().instance ? fw::GetServices().instance->LockFileName() : ""},
  };
}

}  // namespace

void RememberProgramFiles() {
  const TGlobalOptions* options = GetOptions();
  if (!options) return;
  for (const NamedFile& file : NamedFiles(*options)) {
    const std::string real = RealName(file.stored);
    if (!real.empty()) RememberOwnFile(file.kind, real);
  }
}

OwnFileTold ProgramFileKind(const std::string& realPath, OwnFile writing) {
  const TGlobalOptions* options = GetOptions();
  struct stat target {};
  // A name that no file holds is no own file, whatever its folder or extension.
  if (realPath.empty() || !options || ::lstat(realPath.c_str(), &target) != 0) return {};
  // The files the settings name come first: a write of one of them goes to it, also where a
  // comment file (a link put in its place) or a folder of files leads there too.
  OwnFileTold told;
  for (const NamedFile& file : NamedFiles(*options)) {
    const std::string real = RealName(file.stored);
    if (!IsFile(realPath, target, real)) continue;
    if (file.kind == writing) return {};
    if (told.kind.empty()) told = {Told(file.kind), real};
  }
  // And the files they were when the program read or last wrote them.
  if (const std::optional<KnownOwnFile> known = KnownOwnFileAt(realPath)) {
    if (known->kind == writing) return {};
    if (told.kind.empty()) told = {Told(known->kind), known->realName};
  }
  if (!told.kind.empty()) return told;
  auto is = [&](OwnFile kind) { return kind != writing; };
  if (is(OwnFile::Comment)) {
    if (const SpeciesStore* store = GetSpeciesStore()) {
      for (const SpeciesItem& item : store->Items()) {
        const std::string comment = RealName(FindCommentFile(item.species->GetCommentFile()));
        if (IsFile(realPath, target, comment)) return {"a species' comment file", comment};
      }
    }
    const std::string species = RealName(options->SpeciesDirectory);
    if (HasExtension(realPath, ".cmt") && !species.empty() && IsStrictlyInsideFolder(species, realPath))
      return {"a species' comment file", realPath};
  }
  const std::string selections = RealName(options->SelDirectory);
  if (is(OwnFile::Selection) && HasExtension(realPath, ".sel") && !selections.empty() &&
      IsStrictlyInsideFolder(selections, realPath))
    return {"a location selection file", realPath};
  // The maps' own files in the map folder (descriptions, indexes, outlines, points); a file of
  // the user's there, a table saved into it, is no map file.
  const std::string maps = RealName(options->MapDirectory);
  if (is(OwnFile::Map) && !maps.empty() && IsStrictlyInsideFolder(maps, realPath) && IsMapFile(maps, realPath, target))
    return {"a map file", realPath};
  return {};
}
