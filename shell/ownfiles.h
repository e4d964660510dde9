// The program's own files, which a user's save is never written through a link to: the
// configuration, the species and scenario files, the comment files, the met-data base, the
// location selections and the map files, as the options and the species store name them now.
#pragma once

#include <string>

// The kind of own file realPath (a real name, links resolved) is, as the user is told it ("the
// species file"); empty for any other file.
std::string ProgramFileKind(const std::string& realPath);
