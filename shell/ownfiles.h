// The program's own files, which no write of another kind ever reaches by any name: the
// configuration, the species and scenario files, the comment files, the met-data base, the
// location selections, the map files and the lock files, as the options and the species store
// name them now and as the files the program read or last wrote them.
#pragma once

#include <string>

#include "foundation/safefile.h"

// The own file that realPath (a real name, links resolved) is, when a write of the kind writing
// may not replace it; no kind for any other file, and for a name that no file holds. Files are
// told by their real names and, where both exist, by device and inode (a second name of one
// file); the files the settings name also by the files the program read or last wrote under
// them (RememberProgramFiles), whatever name leads there now. A file the settings name
// (configuration, species, scenario, met-data base, lock files) is first of all that file: its
// own write may go there whatever else leads to it, and a refusal names it as the program knows
// it. The program installs it as the safe writer's OwnFileTeller.
OwnFileTold ProgramFileKind(const std::string& realPath, OwnFile writing = OwnFile::None);

// Remembers the files the settings name as they are now (the configuration, the species and
// scenario files, the met-data base, the working folder's lock and the user's instance lock), by
// the files they are; the program does this at start-up, once it has read them.
void RememberProgramFiles();
