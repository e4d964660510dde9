// Small result sets and the fills that write them into the table kinds the way the analysis
// dialogs do: Compare Locations and Match Climates rows through PutLocation, the Compare Years
// yearly rows (year y in row 5 + 2y) and weekly blocks (52 weeks, an empty row, and with the
// EI entry on the yearly EI line and another empty row).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "results/resulttables.h"

namespace tablefills {

struct Place {
  const char* name;
  const char* continent;
  const char* country;
  const char* state;
};

// Malindi and Mombasa on Kenya's Coast, then Tanga on Tanzania's Coast, then a place without
// state on another continent.
inline const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"Malindi", "Africa", "Kenya", "Coast"},
      {"Mombasa", "Africa", "Kenya", "Coast"},
      {"Tanga", "Africa", "Tanzania", "Coast"},
      {"Cusco", "South America", "Peru", "nostates"},
  };
  return places;
}

// Annual result id 0..16 of a place and slot: DD unscaled, the indices as fractions, RAIN in mm.
inline float AnnualValue(int place, int slot, int id) {
  if (id == 0) return 1234.5f + 100.0f * place + 10.0f * slot;                           // DD
  if (id == 14) return 987.6f - 11.0f * place;                                           // RAIN
  if (id == 16) return 2.5f;                                                             // GEN
  return static_cast<float>((id * 7 + place * 13 + slot * 29) % 100) / 100.0f + 0.004f;  // indices and EI
}

// The Compare Locations yearly rows: RAIN of the first block's species, a skipped cell, the 15
// values DD, EI, GI ... HWS of each chosen slot with a skipped cell between (as percentages,
// the way the dialog hands them over).
inline void FillCLYearly(TCLYearlyTable& table) {
  const int order[15] = {0, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  for (int p = 0; p < static_cast<int>(Places().size()); ++p) {
    const Place& place = Places()[static_cast<std::size_t>(p)];
    table.PutLocation(place.name, place.continent, place.country, place.state);
    bool rainWritten = false;
    for (int slot = 0; slot < 2; ++slot) {
      if (!(slot == 0 ? table.hasSpecies1 : table.hasSpecies2)) continue;
      if (!rainWritten) {
        const float rain = AnnualValue(p, slot, 14);
        table.PutNumbers(&rain, 1, 0);
        rainWritten = true;
      }
      table.MoveRight(1);
      float values[15];
      for (int i = 0; i < 15; ++i) {
        const int id = order[i];
        values[i] = id == 0 ? AnnualValue(p, slot, id) : AnnualValue(p, slot, id) * 100.0f;
      }
      table.PutNumbers(values, 15, 0);
    }
  }
}

// Match value id 0..5 of target t and place p, a fraction.
inline float MatchValue(int t, int p, int id) {
  return static_cast<float>((t * 31 + p * 17 + id * 11) % 100) / 100.0f + 0.0049f;
}

inline void FillMC(TMCYearlyTable& table, int targets) {
  for (int p = 0; p < static_cast<int>(Places().size()); ++p) {
    const Place& place = Places()[static_cast<std::size_t>(p)];
    table.PutLocation(place.name, place.continent, place.country, place.state);
    for (int t = 0; t < targets; ++t) {
      for (int id = 0; id < 6; ++id) {
        const float v = MatchValue(t, p, id) * 100.0f;
        table.PutNumbers(&v, 1, 0);
      }
      table.MoveRight(1);
    }
  }
}

// The chosen slots of a two-species table, slot 0 first.
inline std::vector<int> ChosenSlots(const TSpecTableStuff& species) {
  std::vector<int> chosen;
  if (species.hasSpecies1) chosen.push_back(0);
  if (species.hasSpecies2) chosen.push_back(1);
  return chosen;
}

inline float YearValue(int year, int slot, int id) { return AnnualValue(year % 7, slot, id) + 0.01f * year; }

// The Compare Years yearly rows: EI x 100, DD, GI ... HWS x 100, each cut toward zero.
inline void FillCYYearly(TCYYearlyTable& table, int years, int firstYear) {
  for (int y = 0; y < years; ++y) {
    table.NewRow(1);
    const int year = firstYear + y;
    table.PutInts(&year, 1);
    table.MoveRight(7);
    for (int slot : ChosenSlots(table)) {
      int values[15];
      values[0] = static_cast<int>(YearValue(y, slot, 15) * 100.0f);
      values[1] = static_cast<int>(YearValue(y, slot, 0));
      for (int id = 1; id <= 13; ++id) values[id + 1] = static_cast<int>(YearValue(y, slot, id) * 100.0f);
      table.PutInts(values, 15);
      if (slot == 0) table.MoveRight(1);
    }
    table.NewRow(1);
  }
}

// Weekly values: a weather series s (TMAX, TMIN, RAIN, EVAP, DLNG) and an index series id of a
// slot, in week w of year y.
inline float WeatherValue(int y, int s, int w) { return 10.0f * s + 0.25f * w + 0.05f * y; }
inline float WeeklyIndex(int y, int slot, int id, int w) {
  if (id == 0) return 20.0f + w + y + slot;  // DD
  return static_cast<float>((w * 3 + id * 5 + y + slot * 7) % 100) / 100.0f;
}

// The Compare Years weekly blocks; the yearly EI line when the EI entry of columns is 1, under
// the first index column shown.
inline void FillCYWeekly(TCYWeeklyTable& table, int years, int firstYear, const TColumnStates& columns) {
  const std::vector<int> chosen = ChosenSlots(table);
  for (int y = 0; y < years; ++y) {
    table.NewRow(1);
    const int year = firstYear + y;
    table.PutInts(&year, 1);
    std::array<std::array<float, 52>, 5> weather;
    for (int s = 0; s < 5; ++s) {
      for (int w = 0; w < 52; ++w) weather[s][w] = WeatherValue(y, s, w);
    }
    std::array<std::array<std::array<float, 52>, 14>, 2> index;
    for (int slot : chosen) {
      for (int id = 0; id < 14; ++id) {
        for (int w = 0; w < 52; ++w) index[slot][id][w] = WeeklyIndex(y, slot, id, w);
      }
    }
    for (int w = 1; w <= 52; ++w) {
      table.PutInts(&w, 1);
      table.MoveRight(1);
      float* weatherRows[5];
      for (int s = 0; s < 5; ++s) weatherRows[s] = weather[s].data();
      table.PutSeriesRow(weatherRows, 5, w - 1, 1);
      for (int slot : chosen) {
        table.MoveRight(1);
        table.PutNumbers(&index[slot][0][w - 1], 1, 0);
        float* indexRows[13];
        for (int id = 1; id <= 13; ++id) indexRows[id - 1] = index[slot][id].data();
        table.PutSeriesRowPercent(indexRows, 13, w - 1);
      }
      table.NewRow(1);
      table.MoveRight(1);
    }
    if (columns[19] == 1) {
      table.NewRow(1);
      table.MoveRight(1);
      table.PutText("Yearly EI values:");
      table.MoveRight(7);
      int k = 19;
      for (int e = 5; e <= 18; ++e) {
        if (columns[e] != 0) {
          k = e;
          break;
        }
      }
      if (k > 5 && k < 19) table.MoveRight(k - 5);
      for (int slot : chosen) {
        const int ei = static_cast<int>(YearValue(y, slot, 15) * 100.0f);
        table.PutInts(&ei, 1);
        if (slot == 0) table.MoveRight(14);
      }
      table.NewRow(1);
    }
  }
}

}  // namespace tablefills
