// Test helper of the analyses: a stored scenario whose values make results that are no number.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"

namespace nanscenario {

// The program's scenario of that name made to warm the winter minimum by 10^37 degrees a degree
// of latitude, as a scenario file may store it (kept as stored): away from the equator the
// warmed temperatures overflow, and the day degrees, growth, temperature index, EI and
// generations of a run under it are no number.
inline void MakeResultsNoNumber(const std::string& name) {
  VDScenarioSet* set = GetScenarioSet();
  ASSERT_NE(set, nullptr);
  ClimVar scenario;
  ASSERT_TRUE(set->Find(name, &scenario)) << name;
  scenario.Set(WINMINLAT, 1e37f);
  ASSERT_TRUE(set->Remove(name));
  ASSERT_TRUE(set->Add(&scenario));
}

}  // namespace nanscenario
