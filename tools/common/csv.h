// Splitting the lines of the CSV sources the converters read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits one CSV line (comma separators, double quotes around fields with commas, "" inside
// quotes); CR and LF at the end of the line are not part of the last field.
std::vector<std::string> splitCsv(std::string_view line);
