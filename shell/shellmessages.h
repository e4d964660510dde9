// The program's private window messages, with the location-request record that result windows
// post to their control dialog.
#pragma once

#include <cstdint>

#include "platform/fwdefs.h"

constexpr std::uint32_t UM_SETTINGSCHANGED = fw::WM_USER + 100;   // 0x464
constexpr std::uint32_t UM_COMMITEDITS = fw::WM_USER + 101;       // 0x465
constexpr std::uint32_t UM_LOCATIONACTION = fw::WM_USER + 103;    // 0x467
constexpr std::uint32_t UM_CONTROLDLGCLOSED = fw::WM_USER + 104;  // 0x468
constexpr std::uint32_t UM_PICKERSELCHANGED = fw::WM_USER + 106;  // 0x46A
constexpr std::uint32_t UM_SCENARIOCHANGED = fw::WM_USER + 107;   // 0x46B
constexpr std::uint32_t UM_SPECIESCHANGED = fw::WM_USER + 110;    // 0x46E
constexpr std::uint32_t UM_FLUSHSPECIES = fw::WM_USER + 114;      // 0x472
// Broadcast after another met-data base was chosen from the menu: the analysis windows refill what
// comes from the base or its folders and drop results that belong to the old base.
constexpr std::uint32_t UM_METBASECHANGED = fw::WM_USER + 115;    // 0x473

static_assert(UM_SETTINGSCHANGED == 0x464 && UM_FLUSHSPECIES == 0x472);

// The action a result window asks of its control dialog (wParam of UM_LOCATIONACTION).
enum LocationAction : int {
  LA_WEEKLYTABLE = 0,
  LA_GRAPH = 1,
  LA_DETAILS = 2,
  LA_METDATA = 3,
  LA_NONE = 4,
};

// The record that a result window posts with UM_LOCATIONACTION. It is posted as a copy (see
// TAssocMDIChild::PostLocationRequest), so each request carries the values it had when it was made.
struct LocationRequest {
  std::int64_t stamp = 0;      // run generation of the sending window (RunGeneration)
  std::int32_t slot = -1;      // species slot, target index or year index; -1 none
  std::int32_t location = -1;  // location index, -1 none
  std::int32_t resultId = 17;  // 17 none (Compare Locations, Compare Years), 6 none (Match Climates)
};
