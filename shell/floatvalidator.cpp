// TFloatValidator and TFloatValidWithBlank.
#include "shell/floatvalidator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/application.h"
#include "platform/resourceregistry.h"
#include "platform/services.h"

// Checks and converts the text of decimal entry fields. The filter in the base class limits which
// characters may occur, SetRange keeps the minus sign in step with the range, and IsValid then
// parses the whole text and compares it with the limits. ParseWholeNumber is the strict parser
// behind that check, while Transfer converts between text and a raw float without checking the
// range.
bool ParseWholeNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0';
}

TFloatValidator::TFloatValidator(float min, float max) : fw::FilterValidator("0-9+-.") { SetRange(min, max); }

// minusRemoved records whether '-' is currently barred, so the character set changes only when the
// sign of the minimum does. Going from 0..10 to -5..5 admits it again.
void TFloatValidator::SetRange(float min, float max) {
  if (min >= 0 && !minusRemoved) {
    minusRemoved = true;
    SetCharValid('-', false);
  } else if (min < 0 && minusRemoved) {
    minusRemoved = false;
    SetCharValid('-', true);
  }
  if (min > max) std::swap(min, max);
  this->min = min;
  this->max = max;
}

bool TFloatValidator::IsValid(const std::string& text) const {
  if (!fw::FilterValidator::IsValid(text)) return false;
  if (std::count(text.begin(), text.end(), '.') > 1) return false;
  double number = 0;
  if (!ParseWholeNumber(text, number)) return false;
  // Narrowed to float before comparing, as the limits are floats: 0.4f is slightly above the
  // double 0.4, so a typed "0.4" would otherwise fail a minimum of 0.4f.
  float value = static_cast<float>(number);
  return value >= min && value <= max;
}

std::string TFloatValidator::ErrorText() const {
  std::string format = fw::ResourceRegistry::Instance().LoadString(1000);
  if (format.empty()) format = "The value must be between %g and %g.";
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<double>(min), static_cast<double>(max));
  return text;
}

void TFloatValidator::Error(fw::Window* owner) {
  std::string caption = fw::DefaultBoxCaption();
  // The box belongs to the dialog being edited.
  fw::Window* box = owner ? (owner->Parent() ? owner->Parent() : owner) : nullptr;
  unsigned flags = fw::MB_ICONEXCLAMATION | fw::MB_OK;
  // Without an owner window to disable, the box has to be task modal to block the program's other
  // windows.
  if (!box) flags |= fw::MB_TASKMODAL;
  fw::MessageBox(box, ErrorText(), caption, flags);
}

std::size_t TFloatValidator::Transfer(std::string& text, void* buffer, fw::TransferDirection direction) {
  if (!HasTransferOption()) return 0;
  if (buffer && direction == fw::TransferDirection::Get) {
    float value = static_cast<float>(std::atof(text.c_str()));
    std::memcpy(buffer, &value, sizeof value);
  } else if (buffer && direction == fw::TransferDirection::Set) {
    float value;
    std::memcpy(&value, buffer, sizeof value);
    char formatted[64];
    // "%g" shows six significant digits, so a stored 0.4f appears as "0.4" and not as 0.400000006.
    std::snprintf(formatted, sizeof formatted, "%g", static_cast<double>(value));
    text = formatted;
  }
  return sizeof(float);
}

bool TFloatValidWithBlank::IsValid(const std::string& text) const {
  return text.empty() || TFloatValidator::IsValid(text);
}
