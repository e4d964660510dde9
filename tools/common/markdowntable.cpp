/*
 * Finds one table in a Markdown text by its header row and collects the rows below it. The reader
 * goes through the document line by line in four states, cutting lines into trimmed cells on the
 * way. After the table it reads on to the end, since a second header like the first is an error.
 */
#include "tools/common/markdowntable.h"

#include <algorithm>

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

}  // namespace

std::vector<std::string> markdownCells(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return {};
    // Without the outer bars "| a | b |" has a single bar left, which cuts it in two; "||" gives
    // one empty cell.
    line = line.substr(1, line.size() - 2);
    std::vector<std::string> cells;
    for (std::size_t start = 0;;) {
        const std::size_t bar = line.find('|', start);
        cells.emplace_back(trimmed(line.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos) return cells;
        start = bar + 1;
    }
}

bool readMarkdownTable(std::string_view document, std::string_view header, std::vector<MarkdownRow>* rows,
                       std::string* error) {
    const auto fail = [&](std::size_t line, const std::string& what) {
        *error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    rows->clear();
    const std::size_t columns = markdownCells(header).size();
    enum class Where { Before, Separator, Rows, After } where = Where::Before;
    std::size_t number = 0;
    for (std::size_t start = 0; start < document.size();) {
        const std::size_t end = std::min(document.find('\n', start), document.size());
        const std::string_view line = document.substr(start, end - start);
        start = end + 1;
        ++number;
        if (trimmed(line) == trimmed(header)) {
            // Tested in every state, so the header repeated among its own rows fails too.
            if (where != Where::Before) return fail(number, "a second table headed \"" + std::string(header) + "\"");
            where = Where::Separator;
            continue;
        }
        const std::vector<std::string> cells = markdownCells(line);
        if (where == Where::Separator) {
            const bool separator =
                cells.size() == columns && std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
                    return !c.empty() && c.find_first_not_of("-:") == std::string::npos;
                });
            if (!separator) return fail(number, "no row |---|---|...| below the header");
            where = Where::Rows;
        } else if (where == Where::Rows) {
            // The first line that is no row ends the table for good: rows further down are not
            // taken up again.
            if (cells.empty()) {
                where = Where::After;
            } else {
                // The number of cells is checked for the separator alone; a row may have fewer or
                // more than the header.
                rows->push_back({number, cells});
            }
        }
    }
    if (where == Where::Before) {
        *error = "no table headed \"" + std::string(header) + "\"";
        return false;
    }
    // The document ended with the header, so the line named is the one that would follow.
    if (where == Where::Separator) return fail(number + 1, "no row |---|---|...| below the header");
    return true;
}
