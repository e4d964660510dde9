// Number edit field texts and the stored-value rule.
#include "shell/numberfields.h"

#include <algorithm>
#include <cstring>

#include "foundation/numbertext.h"

// Turns stored floats into field text and back, using the shown text itself as the test for an
// edit: text equal to a fresh rendering of the stored float yields that float, other text is
// parsed.
std::string NumberFieldText(float value) {
  std::string text = FormatGeneral(value);
  if (text.find_first_of("eE") == std::string::npos) return text;
  // Ten decimals, trailing zeros and point removed: 1.5e-05 reads "0.000015".
  return FormatIniDouble(value);
}

bool ShowsStoredValue(const std::string& text, float stored) { return text == NumberFieldText(stored); }

float StoredFieldValue(const std::string& text, float stored) {
  // A stored 1234.5678 shows as "1234.57"; parsing that untouched text would lose the last digits.
  if (ShowsStoredValue(text, stored)) return stored;
  return static_cast<float>(ParseLeadingDouble(text));
}

std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

void PutFieldText(char* field, std::size_t size, const std::string& text) {
  // With size 0, size - 1 below would wrap round to a huge length.
  if (size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}
