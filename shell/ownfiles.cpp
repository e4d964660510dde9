// Tells the program's own files by their real names.
#include "shell/ownfiles.h"

#include <filesystem>
#include <system_error>

#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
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

}  // namespace

std::string ProgramFileKind(const std::string& realPath) {
  const TGlobalOptions* options = GetOptions();
  if (realPath.empty() || !options) return std::string();
  if (realPath == RealName(options->IniFile)) return "the configuration file";
  if (realPath == RealName(options->Specfile)) return "the species file";
  if (realPath == RealName(options->ScenFile)) return "the scenario file";
  if (realPath == RealName(getMetDataFileName())) return "the met-data base";
  if (const SpeciesStore* store = GetSpeciesStore()) {
    for (const SpeciesItem& item : store->Items()) {
      const std::string comment = FindCommentFile(item.species->GetCommentFile());
      if (!comment.empty() && realPath == RealName(comment)) return "a species' comment file";
    }
  }
  const std::string species = RealName(options->SpeciesDirectory);
  if (HasExtension(realPath, ".cmt") && !species.empty() && IsStrictlyInsideFolder(species, realPath))
    return "a species' comment file";
  const std::string selections = RealName(options->SelDirectory);
  if (HasExtension(realPath, ".sel") && !selections.empty() && IsStrictlyInsideFolder(selections, realPath))
    return "a location selection file";
  // Everything in the map folder belongs to the maps (descriptions, outlines, points), unless
  // that folder is the working folder itself or holds it.
  const std::string maps = RealName(options->MapDirectory);
  const std::string working = RealName(".");
  if (!maps.empty() && IsStrictlyInsideFolder(maps, realPath) &&
      ((maps != working && !IsStrictlyInsideFolder(maps, working)) || HasExtension(realPath, ".rdf") ||
       HasExtension(realPath, ".map")))
    return "a map file";
  return std::string();
}
