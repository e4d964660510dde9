// The program's own files, which no write of another kind ever reaches by any name: the
// configuration, the species and scenario files, the comment files, the met-data base, the
// location selections, the map files and the lock file, as the options and the species store
// name them now.
#pragma once

#include <string>

#include "foundation/safefile.h"

// The kind of own file realPath (a real name, links resolved) is, as the user is told it ("the
// species file"), when a write of the kind writing may not replace it; empty for any other file.
// Files are told by their real names and, where both exist, by device and inode (a second name
// of one file). A file the settings name (configuration, species, scenario, met-data base, lock
// file) is first of all that file: its own write may go there whatever else leads to it. The
// program installs it as the safe writer's OwnFileTeller.
std::string ProgramFileKind(const std::string& realPath, OwnFile writing = OwnFile::None);
