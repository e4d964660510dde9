// Small met-data bases for the Match Climates output tests: five named places of both
// hemispheres (two without a state) and generated places in any number, each with a climate of
// its own, and a finished engine run over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/matchclim.h"
#include "metdata/locationdata.h"
#include "metdata/metdatawriter.h"
#include "metdata/textfield.h"

namespace matchfixture {

struct Place {
  std::int32_t key;
  std::string name;
  std::string state;
  std::string country;
  std::string continent;
  float latitude;
  float longitude;
  int elevation;
  float warmth;   // added to every temperature
  float wetness;  // rainfall of the wettest month
};

// A climate of a warm and a cool season (the warm one in January north of the equator).
inline LocationToWrite Location(const Place& p) {
  LocationToWrite l;
  LocationData& r = l.record;
  r.key = p.key;
  copyTextField(r.name, sizeof r.name, p.name);
  copyTextField(r.state, sizeof r.state, p.state);
  copyTextField(r.country, sizeof r.country, p.country);
  copyTextField(r.continent, sizeof r.continent, p.continent);
  r.code = 1;
  r.latitude = p.latitude;
  r.longitude = p.longitude;
  r.elevation = static_cast<std::int16_t>(p.elevation);
  for (int m = 0; m < 12; ++m) {
    const float season = static_cast<float>(std::min(m, 12 - m)) - 3.0f;  // 3 in January, -3 in July
    const float signedSeason = p.latitude < 0 ? -season : season;
    r.minTemperature[m] = 0.75f * p.warmth + 8.0f + signedSeason;
    r.maxTemperature[m] = 1.25f * p.warmth + 19.0f + 1.5f * signedSeason;
    r.rainfall[m] = static_cast<std::int16_t>(p.wetness * (0.25f + 0.125f * static_cast<float>((m * 5) % 7)));
    r.humidity9am[m] = 55.0f + p.wetness / 10.0f + signedSeason;
    r.humidity3pm[m] = 35.0f + p.wetness / 12.0f + 2.0f * signedSeason;
  }
  r.humidityOrigin = HumidityOrigin::Measured;
  l.source = "test";
  return l;
}

inline const std::vector<Place>& NamedPlaces() {
  static const std::vector<Place> places = {
      {1, "Nairobi", "Nairobi Area", "Kenya", "Africa", -1.3f, 36.8f, 1661, 2.0f, 120.0f},
      {2, "Kisumu", "Nyanza", "Kenya", "Africa", -0.1f, 34.7f, 1146, 5.0f, 160.0f},
      {3, "Suva", "nostates", "Fiji", "South-West Pacific", -18.1f, 178.4f, 6, 8.0f, 300.0f},
      {4, "Oslo", "Oslo", "Norway", "Europe", 59.9f, 10.7f, 94, -6.0f, 90.0f},
      {5, "Cusco", "nostates", "Peru", "South America", -13.5f, -72.0f, 3399, -2.0f, 110.0f},
  };
  return places;
}

// count places with keys from 1001 on, named "Place 1" onwards, over every latitude.
inline std::vector<Place> GeneratedPlaces(int count) {
  std::vector<Place> places;
  for (int i = 0; i < count; ++i) {
    places.push_back({1001 + i, "Place " + std::to_string(i + 1), "nostates", "Testland", "Test",
                      -60.0f + static_cast<float>((i * 37) % 121), -170.0f + static_cast<float>((i * 53) % 341), i,
                      -8.0f + static_cast<float>((i * 7) % 25) * 0.75f, 40.0f + static_cast<float>((i * 11) % 200)});
  }
  return places;
}

inline bool WriteBase(const std::string& file, const std::vector<Place>& places) {
  std::vector<LocationToWrite> locations;
  for (const Place& p : places) locations.push_back(Location(p));
  std::string error;
  const bool written = writeMetDatabase(file, locations, {{"title", "match fixture"}}, &error);
  EXPECT_TRUE(written) << error;
  return written;
}

inline bool WriteSelection(const std::string& file, const std::string& title, const std::vector<Place>& places) {
  std::vector<std::int32_t> keys;
  for (const Place& p : places) keys.push_back(p.key);
  std::string error;
  const bool written = writeSelectionFile(file, title, keys, &error);
  EXPECT_TRUE(written) << error;
  return written;
}

// The default matching parameters and weights.
inline void SetDefaultEnvironment(MatchClim& run, const bool* mask = nullptr) {
  const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
  const float weight[5] = {1, 1, 1, 0, 1};
  bool months[12];
  std::fill(months, months + 12, true);
  if (mask) std::copy(mask, mask + 12, months);
  run.SetEnvironment(10.0f, factor, weight, months, -1);
}

// Matches the targets against the selection of the current base until the run is done.
inline void RunMatch(MatchClim& run, const std::vector<std::int32_t>& targets, const std::string& selection) {
  ASSERT_EQ(run.SetTargets(static_cast<int>(targets.size()), targets.data()), RUN_OK);
  ASSERT_EQ(run.SetSelection(selection), RUN_OK);
  SetDefaultEnvironment(run);
  int percent = 0;
  int code = RUN_OK;
  for (int calls = 0; code == RUN_OK && calls < 1000; ++calls) code = run.Run(5, &percent);
  ASSERT_EQ(code, RUN_DONE);
}

}  // namespace matchfixture
