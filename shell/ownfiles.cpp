// Tells the program's own files by their real names.
#include "shell/ownfiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "foundation/folderlock.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "metdata/metdatabase.h"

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

// Whether realPath is the file stored names: the same real name, or the same file by device and
// inode (realPath itself as it is, a link there being no second name of the file).
bool IsFile(const std::string& realPath, const std::string& stored) {
  const std::string real = RealName(stored);
  if (real.empty()) return false;
  if (real == realPath) return true;
  struct stat own {};
  struct stat target {};
  return ::stat(real.c_str(), &own) == 0 && ::lstat(realPath.c_str(), &target) == 0 && own.st_dev == target.st_dev &&
         own.st_ino == target.st_ino;
}

}  // namespace

std::string ProgramFileKind(const std::string& realPath, OwnFile writing) {
  const TGlobalOptions* options = GetOptions();
  if (realPath.empty() || !options) return std::string();
  // The files the settings name come first: a write of one of them goes to it, also where a
  // comment file (a link put in its place) or a folder of files leads there too.
  const struct {
    OwnFile kind;
    std::string stored;
    const char* told;
  } named[] = {
      {OwnFile::Configuration, options->IniFile, "the configuration file"},
      {OwnFile::Species, options->Specfile, "the species file"},
      {OwnFile::Scenario, options->ScenFile, "the scenario file"},
      {OwnFile::MetDataBase, getMetDataFileName(), "the met-data base"},
      {OwnFile::Lock, FolderLock::kFileName, "the lock file of the working folder"},
  };
  std::string told;
  for (const auto& file : named) {
    if (!IsFile(realPath, file.stored)) continue;
    if (file.kind == writing) return std::string();
    if (told.empty()) told = file.told;
  }
  if (!told.empty()) return told;
  auto is = [&](OwnFile kind) { return kind != writing; };
  if (is(OwnFile::Comment)) {
    if (const SpeciesStore* store = GetSpeciesStore()) {
      for (const SpeciesItem& item : store->Items()) {
        const std::string comment = FindCommentFile(item.species->GetCommentFile());
        if (!comment.empty() && IsFile(realPath, comment)) return "a species' comment file";
      }
    }
    const std::string species = RealName(options->SpeciesDirectory);
    if (HasExtension(realPath, ".cmt") && !species.empty() && IsStrictlyInsideFolder(species, realPath))
      return "a species' comment file";
  }
  const std::string selections = RealName(options->SelDirectory);
  if (is(OwnFile::Selection) && HasExtension(realPath, ".sel") && !selections.empty() &&
      IsStrictlyInsideFolder(selections, realPath))
    return "a location selection file";
  // Everything in the map folder belongs to the maps (descriptions, outlines, points), unless
  // that folder is the working folder itself or holds it.
  const std::string maps = RealName(options->MapDirectory);
  const std::string working = RealName(".");
  if (is(OwnFile::Map) && !maps.empty() && IsStrictlyInsideFolder(maps, realPath) &&
      ((maps != working && !IsStrictlyInsideFolder(maps, working)) || HasExtension(realPath, ".rdf") ||
       HasExtension(realPath, ".map")))
    return "a map file";
  return std::string();
}
