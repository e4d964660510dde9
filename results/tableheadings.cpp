// The shared column headings of the result tables and text files.
#include "results/tableheadings.h"

// Holds the fixed heading texts of the result tables and the two lookup tables from a column
// offset to an id. The order of the entries is the column order, so a heading moved in the yearly
// species block needs the same move in ColumnToResultId.
const LQRSstring CLYearlyHeadings[20] = {"CONTINENT", "COUNTRY", "STATE", "LOCATION", "RAIN", "DD", "EI",
                                         "GI",        "TI",      "MI",    "DI",       "LI",   "CS", "HS",
                                         "DS",        "WS",      "CDS",   "CWS",      "HDS",  "HWS"};
const LQRSstring CLWeeklyHeadings[16] = {"WK", "RAIN", "DD", "GI", "TI",  "MI",  "DI",  "LI",
                                         "CS", "HS",   "DS", "WS", "CDS", "CWS", "HDS", "HWS"};
const LQRSstring CYWeeklyHeadings[21] = {"YEAR", "WK", "TMAX", "TMIN", "RAIN", "EVAP", "DLNG", "DD",  "GI",  "TI", "MI",
                                         "DI",   "LI", "CS",   "HS",   "DS",   "WS",   "CDS",  "CWS", "HDS", "HWS"};
const LQRSstring CYYearlyHeadings[16] = {"YEAR", "EI", "DD", "GI", "TI",  "MI",  "DI",  "LI",
                                         "CS",   "HS", "DS", "WS", "CDS", "CWS", "HDS", "HWS"};
const LQRSstring MCHeadings[10] = {"CONTINENT",  "COUNTRY",    "STATE",       "LOCATION",     "Total",
                                   "Max. Temp.", "Min. Temp.", "Rain Amount", "Rain Pattern", "Rel. Hum."};
const LQRSstring MetDataHeadings[6] = {"MONTH", "TMIN", "TMAX", "RAIN", "RH9", "RH3"};

// EI sits second in the yearly block but has id 15, so the later columns run one behind their
// offset: offset 2, GI, gives id 1 and offset 14, HWS, gives 13.
const std::int32_t ColumnToResultId[15] = {0, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const std::int32_t ColumnToMatchId[6] = {0, 1, 2, 3, 4, 5};
