// The Match Climates month mask: which months take part in the matching, its status text, and
// the dialog that sets it.
#pragma once

#include <array>
#include <cstdint>

#include "shell/dialogbases.h"

using MonthMask = std::array<bool, 12>;  // January first; true: the month is included

// An all-months mask.
inline constexpr MonthMask kAllMonths = {true, true, true, true, true, true, true, true, true, true, true, true};

// "currently OFF" while all twelve months are included, "currently ON" otherwise.
const char* MaskStatusText(const MonthMask& mask);

// The transfer record of the mask dialog: one flag per month, 1 = checked.
struct MonthMaskTransfer {
  std::int32_t flags[12] = {};
};

// "Set Mask": twelve check boxes 101 "Jan" to 112 "Dec". OK with no month checked is refused,
// since a match over no month has nothing to compare.
class TSetMaskDialog : public DlgGlyph {
 public:
  static constexpr int HelpContext = 31;
  TSetMaskDialog(fw::Window* parent, MonthMaskTransfer* record);
  void CmOk() override;
};

// Runs the mask dialog on the mask; on OK the mask takes the dialog's months and the answer is
// true (the caller then resets its run state), on Cancel nothing changes.
bool EditMonthMask(fw::Window* parent, MonthMask& mask);
