// A Match Climates window's own copy of the match-index weights: none until the user first edits
// them there (the window then reads the program's weights), afterwards the window's own.
#pragma once

#include <array>
#include <optional>

#include "platform/window.h"

class MatchWeights {
 public:
  static constexpr int Count = 5;  // maximum and minimum temperature, rain total, humidity, rain pattern
  // The window's weights, or null while it has none of its own.
  const float* Get() const { return weights_ ? weights_->data() : nullptr; }
  // The weights a run uses: the window's own, else the program's.
  std::array<float, Count> Effective() const;
  // Makes the copy from the program's weights on first use (it stays also when the dialog is
  // cancelled), then runs the weights dialog on it. True on OK (the caller then resets its run
  // state); a field without a number keeps its weight.
  bool Edit(fw::Window* parent);

 private:
  std::optional<std::array<float, Count>> weights_;
};
