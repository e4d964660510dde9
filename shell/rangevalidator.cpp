// TRangeValidator.
#include "shell/rangevalidator.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/application.h"
#include "platform/services.h"

TRangeValidator::TRangeValidator(std::int32_t min, std::int32_t max) : fw::FilterValidator("0-9+-") {
  SetRange(min, max);
}

void TRangeValidator::SetRange(std::int32_t min, std::int32_t max) {
  if (min > max) std::swap(min, max);
  SetCharValid('-', min < 0);
  this->min = min;
  this->max = max;
}

bool TRangeValidator::IsValid(const std::string& text) const {
  if (text.empty() || !fw::FilterValidator::IsValid(text)) return false;
  // The whole text must be one integer: "1-2" is not read as 1, and a number too long for
  // the conversion is refused rather than clipped into the range.
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  if (end == begin || *end != '\0' || errno == ERANGE) return false;
  return value >= min && value <= max;
}

std::string TRangeValidator::ErrorText() const {
  return "Value is not in the range " + std::to_string(min) + " to " + std::to_string(max) + ".";
}

void TRangeValidator::Error(fw::Window* owner) {
  std::string caption = fw::DefaultBoxCaption();
  // The box belongs to the dialog being edited.
  fw::Window* box = owner ? (owner->Parent() ? owner->Parent() : owner) : nullptr;
  unsigned flags = fw::MB_ICONEXCLAMATION | fw::MB_OK;
  if (!box) flags |= fw::MB_TASKMODAL;
  fw::MessageBox(box, ErrorText(), caption, flags);
}
