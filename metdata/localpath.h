// Turning a stored file name of the met-data library (with / or \ between folders) into a name
// to open here: looked up exactly first, then case-insensitively in its folder.
#pragma once

#include <string>

std::string resolveStoredFileName(const std::string& stored);
