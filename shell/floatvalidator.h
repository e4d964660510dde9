// The validator of the program's decimal entry fields: digits, plus, minus (only when the
// minimum is negative) and the point while typing; a whole text that is one number within an
// inclusive range before the dialog closes.
#pragma once

#include <string>

#include "platform/validator.h"

class TFloatValidator : public fw::FilterValidator {
 public:
  TFloatValidator(float min, float max);
  void SetRange(float min, float max);
  bool IsValid(const std::string& text) const override;
  void Error(fw::Window* owner) override;
  std::size_t Transfer(std::string& text, void* buffer, fw::TransferDirection direction) override;
  float GetMin() const { return min; }
  float GetMax() const { return max; }
  // The text of the range message ("The value must be between 0 and 200.").
  std::string ErrorText() const;

 protected:
  bool minusRemoved = false;
  float min;
  float max;
};

// The same, with the empty text also valid.
class TFloatValidWithBlank : public TFloatValidator {
 public:
  TFloatValidWithBlank(float min, float max) : TFloatValidator(min, max) {}
  bool IsValid(const std::string& text) const override;
};

// The number a whole text holds: true only when all of it is one decimal number (no empty
// text, no trailing characters such as the "-2" of "1-2").
bool ParseWholeNumber(const std::string& text, double& value);
