// The import command's dialogue with the user over the exchange file reader and the store.
#include "shell/speciesimportcommand.h"

#include "engine/speciesimport.h"
#include "engine/speciesstore.h"
#include "platform/services.h"
#include "shell/progressdialogs.h"

std::string ImportSpecies(const std::string& fileName, fw::Window* parent) {
  SpeciesImportResult read;
  {
    Cursor wait;
    read = ReadSpeciesFile(fileName);
  }
  SpeciesStore* store = GetSpeciesStore();
  // A species in edit holds its saved name too: a No at its editor's close returns it there.
  const int existing = read.species && store ? store->NameHolder(read.species->GetName()) : -1;
  // The comment file of another species (not of the one the import would replace) stays that
  // species' own: the notices say so in place of asking for the file.
  if (read.species && store) {
    if (const int holder = store->CommentFileHolder(read.species->GetCommentFile(), existing); holder > 0)
      RefuseCommentFileOfAnotherSpecies(read, store->GetName(holder));
  }
  // Notices of one kind come in one box, however many lines of the file gave them.
  for (const ImportNotice& notice : GatherImportNotices(read.notices))
    fw::MessageBox(parent, notice.text, notice.caption,
                   fw::MB_OK | (notice.icon == ImportNotice::Icon::Stop ? fw::MB_ICONSTOP : fw::MB_ICONINFORMATION));
  if (!read.species || !store) return std::string();
  const std::string name = read.species->GetName();
  bool stored = false;
  if (existing > 0) {
    if (fw::MessageBox(parent, name + " already exists.  Overwrite?", kImportCaption,
                       fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
      return std::string();
    if (store->IsInEdit(existing) || store->GetSpecies(existing)->IsProtected()) {
      fw::MessageBox(parent, "Cannot Overwrite " + name + ".  Species is currently being edited or is Protected.",
                     kImportCaption, fw::MB_OK | fw::MB_ICONSTOP);
      return std::string();
    }
    // One rewrite replaces the old species: the comment file the new one names stays.
    Cursor wait;
    stored = store->ReplaceSpecies(existing, *read.species);
  } else {
    Cursor wait;
    stored = store->AddSpecies(read.species.get());
  }
  if (!stored) {
    fw::MessageBox(parent, "Error:  The species could not be stored.\n" + store->LastWriteError(), kImportCaption,
                   fw::MB_OK | fw::MB_ICONSTOP);
    return std::string();
  }
  return name;
}
