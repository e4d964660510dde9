// The integer range validator of whole-number entry fields: digits and plus (minus only when
// the minimum is negative) while typing; a whole text that is one integer within an inclusive
// range before the dialog closes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/validator.h"

class TRangeValidator : public fw::FilterValidator {
 public:
  TRangeValidator(std::int32_t min, std::int32_t max);
  void SetRange(std::int32_t min, std::int32_t max);
  bool IsValid(const std::string& text) const override;
  void Error(fw::Window* owner) override;
  std::int32_t GetMin() const { return min; }
  std::int32_t GetMax() const { return max; }
  // The text of the range message ("Value is not in the range 0 to 2147483647.").
  std::string ErrorText() const;

 private:
  std::int32_t min;
  std::int32_t max;
};
