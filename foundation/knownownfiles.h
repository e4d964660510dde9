// The program's own files by the files they are: the device and inode each had when the program
// read or last wrote it, so that a file reached by another name (a hard link, a folder renamed
// while the program runs) is still told as the own file the program knows.
#pragma once

#include <optional>
#include <string>

#include "foundation/recordmerge.h"
#include "foundation/safefile.h"

struct KnownOwnFile {
    OwnFile kind = OwnFile::None;
    std::string realName;  // its real name when the program read or last wrote it
};

// Remembers the file now at path (links followed) as the own file of kind, in place of the one of
// that kind remembered before; where path names no file, what was remembered stays. The file is
// held by a handle that reads nothing, so that no other file can take its device and inode while
// it is remembered.
void RememberOwnFile(OwnFile kind, const std::string& path);
// Forgets every file remembered.
void ForgetOwnFiles();

// The remembered own file that the file at realPath (as it is: a link there is the link) is: the
// same device and inode, or the remembered real name. None when no file is there.
std::optional<KnownOwnFile> KnownOwnFileAt(const std::string& realPath);

// The safe writer's note of a write of kind writes that renamed a new file over leaf in the open
// folder folderFd (realName its real name), replacing the file replaced (its device and inode; the
// state of no file where there was none): the remembered file it replaced, or the one of that kind
// that had this real name, is the new file from now on.
void NoteOwnFileReplaced(const FileState& replaced, OwnFile writes, int folderFd, const std::string& leaf,
                         const std::string& realName);
