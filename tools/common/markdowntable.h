// Reading a table of a Markdown document, such as the tables of data/SOURCES.md that the build
// and its tests read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A row of a table: its line in the document (from 1) and its cells, trimmed.
struct MarkdownRow {
    std::size_t line = 0;
    std::vector<std::string> cells;
};

// The cells of a table row ("| a | b |": "a", "b"), trimmed, the line indented or not; empty for
// a line that is no row.
std::vector<std::string> markdownCells(std::string_view line);

// The rows of the document's table whose header row is header (indented or not): those after the
// separator row below it (|---|...|, of as many cells), up to the first line that is no row.
// False with *error ("line 12: ...") where the document holds no such table or two, or the header
// has no separator row below it.
bool readMarkdownTable(std::string_view document, std::string_view header, std::vector<MarkdownRow>* rows,
                       std::string* error);
