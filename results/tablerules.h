// The rules of the result-table kinds that need no window: sheet sizes and the Compare Years row
// layout, which columns a kind's column flags show or hide, what a double click on a cell asks
// for, and which location texts a row of a location table shows.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/globaloptions.h"
#include "foundation/shorttext.h"
#include "shell/shellmessages.h"

enum class TableKind { CLYearly, CLWeekly, CYYearly, CYWeekly, MCYearly, LocMetData };

// What a table holds besides its kind.
struct TableShape {
  TableKind kind = TableKind::CLYearly;
  bool hasSpecies1 = false;
  bool hasSpecies2 = false;
  int locationCount = 0;  // location rows the owner writes (Compare Locations, Match Climates)
  int targetCount = 0;    // Match Climates targets, 0 to 5
  int yearCount = 0;      // Compare Years: whole years of the weather data file
  // Compare Years weekly: each year block ends with the yearly EI line and an empty row.
  bool yearlyEILines = false;

  bool BothSpecies() const { return hasSpecies1 && hasSpecies2; }
};

// The "none" result id of a kind's requests: 6 for Match Climates, 17 for the others.
int NoResultId(TableKind kind);

// The sheet's rows and columns. Compare Years sheets hold every row their fills write: the
// yearly fill puts year y into row 5 + 2y, the weekly fill gives each year 53 rows (55 with
// its yearly EI line) from row 5; both get three spare rows, which keeps the sizes of three
// years as they always were.
int SheetRows(const TableShape& shape);
int SheetCols(const TableShape& shape);

// Compare Years rows.
constexpr int kCYFirstDataRow = 5;
constexpr int kCYSpareRows = 3;
int CYYearlyRowOfYear(int year);
int CYWeeklyYearBlockRows(bool yearlyEILines);
int CYWeeklyFirstRowOfYear(int year, bool yearlyEILines);
// The year (from 0) whose block holds the row, or -1 for a header row or a row below the last
// block.
int CYWeeklyYearOfRow(const TableShape& shape, int row);

// One column to show or hide.
struct ColumnSwitch {
  int column = 0;
  bool shown = false;
  friend bool operator==(const ColumnSwitch&, const ColumnSwitch&) = default;
};
// The columns that the kind's flags govern, in the order they are applied; an entry that equals
// 1 shows its columns, any other value hides them. Columns the kind does not name are absent.
std::vector<ColumnSwitch> ColumnSwitches(const TableShape& shape, const TColumnStates& states);

// Match Climates row 1: the first of the columns 1 to 3 whose entry is not 0, or 4.
int MCGeneratedLineColumn(const TColumnStates& states);
// " Mask(" + a letter of "JFMAMJJASOND" per month taking part or "-" + ")", or "" when every
// month takes part.
std::string MonthMaskText(const bool monthMask[12]);

// What a double click on (row, col) does.
enum class ClickAnswer { Nothing, Graph, LocationPopup };
struct ClickDecision {
  ClickAnswer answer = ClickAnswer::Nothing;
  LocationRequest request;  // the table's request after the click
};
// current is the table's request before the click: the weekly kinds keep its location (their
// constructor's), kinds that do nothing keep all of it.
ClickDecision DecideDoubleClick(const TableShape& shape, const LocationRequest& current, int row, int col);

// Which of a location row's continent, country and state cells show their text. A text shows
// when it differs from the last one shown in its own column, whatever the other columns do: a
// new country whose state has the name of the last state shown leaves its state cell empty.
// "nostates" is never shown.
class LocationGrouping {
 public:
  struct Shown {
    bool continent = false;
    bool country = false;
    bool state = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // Inline: called for every row of a large table, whose writer keeps the answer in registers.
  Shown Next(std::string_view continent, std::string_view country, std::string_view state) {
    Shown shown;
    if (!SameText(continent, lastContinent_.Text())) {
      shown.continent = true;
      lastContinent_.Set(continent);
    }
    if (!SameText(country, lastCountry_.Text())) {
      shown.country = true;
      lastCountry_.Set(country);
    }
    if (!SameText(state, lastState_.Text()) && !SameText(state, "nostates")) {
      shown.state = true;
      lastState_.Set(state);
    }
    return shown;
  }

 private:
  // The text last shown in a column, kept in place up to a length no continent, country or
  // state name reaches, so that keeping it copies its bytes and no more; a longer one in a string.
  class LastShown {
   public:
    std::string_view Text() const {
      return size_ <= kRoom ? std::string_view(room_.data(), size_) : std::string_view(long_);
    }
    void Set(std::string_view text) {
      size_ = text.size();
      if (size_ <= kRoom) {
        CopyText(room_.data(), text.data(), size_);
      } else {
        long_.assign(text);
      }
    }

   private:
    static constexpr std::size_t kRoom = 48;
    std::array<char, kRoom> room_{};
    std::size_t size_ = 0;
    std::string long_;
  };
  LastShown lastContinent_;
  LastShown lastCountry_;
  LastShown lastState_;
};
