// Text and file helpers of species names and comment files: the name character check, blank
// trimming, free temporary names, the parts of a stored comment path and the copy of a text file.
#pragma once

#include <string>
#include <string_view>

#include "foundation/lqrsstring.h"
#include "foundation/safefile.h"

// True when every character is a letter, digit, punctuation mark or the blank (0x20 to 0x7E);
// false at a tab, any other control character or a character above 127. True for "".
bool IsValidName(const LQRSstring& text);

// Most characters of a comment name (the comment file's name without folder and extension).
constexpr std::size_t COMMENT_NAME_MAX_CHARS = 8;

// False when the comment name holds a character that a comment name may not: a backslash, '/',
// '.', a blank or ':'.
bool IsValidCommentName(const std::string& name);

// Removes the blanks (0x20 only) at both ends.
void TrimBlanks(LQRSstring& text);

// The first free name directory/prefix<n>.extension for n = 0, 1, ... 65534 (no separator is
// added after a directory that is empty or ends in '/', '\' or ':'). Empty when the prefix or the
// extension is longer than 3 characters or holds a '.', when a name cannot be tested (for
// example the directory cannot be read), or when every number is taken. Nothing is created.
std::string MakeTempFileName(const std::string& directory, const std::string& prefix, const std::string& extension);
// Whether name (without folder) is one that MakeTempFileName gives for that prefix and extension:
// prefix, a number from 0 to 65534 written without leading zeros, a point and extension.
bool IsTempFileName(std::string_view name, std::string_view prefix, std::string_view extension);

// The file name of a stored comment path without its folder and extension ("param\tempins.cmt"
// gives "tempins"). directory receives the folder: the options' species directory when the path
// has no separator after its first character, else the part before its last separator (as it is
// when it starts with a drive letter, otherwise under the options' base directory).
LQRSstring SplitCommentPath(const LQRSstring& path, LQRSstring& directory);

// The comment file of that name in the options' species directory, "" when name or extension
// is empty.
LQRSstring CommentFilePath(const LQRSstring& name, const LQRSstring& extension);
// The comment-file name a species holds for the comment of that name: CommentFilePath (name,
// "cmt"), relative to the options' base directory where it lies under it.
std::string StoredCommentFileName(const LQRSstring& name);

// Copies the source's bytes over the destination (through the safe writer, so a failed copy
// leaves the old destination; a link at the destination is handled as atLink says, and writes is
// the kind of own file the destination is, if any). The source
// is read as a comment file: only a regular file of at most filesizes::kCommentFileMaxBytes.
// False when the source cannot be read or the destination not written, with the reason in
// *reason; the destination is not touched when the source cannot be read.
bool CopyTextFile(const std::string& source, const std::string& destination, std::string* reason = nullptr,
                  AtLink atLink = AtLink::FollowInsideWorkingFolder, OwnFile writes = OwnFile::None);
