// The column headings that the result tables and the analyses' text files share, and the tables
// that turn a clicked value column into the result or match id it shows.
#pragma once

#include <cstdint>

#include "foundation/lqrsstring.h"

extern const LQRSstring CLYearlyHeadings[20];
extern const LQRSstring CLWeeklyHeadings[16];
extern const LQRSstring CYWeeklyHeadings[21];
extern const LQRSstring CYYearlyHeadings[16];
extern const LQRSstring MCHeadings[10];
extern const LQRSstring MetDataHeadings[6];

// By offset from the first value column of a Compare Locations yearly species block (DD, EI,
// GI ... HWS): the result id of the column.
extern const std::int32_t ColumnToResultId[15];
// By offset from the first value column of a Match Climates target block: the match id.
extern const std::int32_t ColumnToMatchId[6];
