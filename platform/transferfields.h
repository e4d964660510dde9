// The fixed-size text fields of transfer records: a text or a number put into a field as its
// edit would hold it (cut to the field, always terminated), and read back; numbers through the
// program's one number formatter and parser.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/numbertext.h"

namespace fw {

// At most size - 1 characters, then the terminating zero.
inline void SetField(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The field's text, up to its terminating zero or its end.
inline std::string GetField(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
  SetField(field, N, text);
}

template <std::size_t N>
std::string GetField(const char (&field)[N]) {
  return GetField(field, N);
}

// "%g" (six significant digits) of the value, as number edits show them. A text too long for
// the field is written with fewer digits rather than cut, so the field never holds another
// magnitude ("1.23457e+06" in 8 characters is "1.2e+06", not "1.23457").
template <std::size_t N>
void SetNumberField(char (&field)[N], double value) {
  std::string text = FormatGeneral(value);
  for (int precision = 5; precision >= 1 && text.size() >= N; --precision) text = FormatGeneral(value, precision);
  SetField(field, N, text);
}

// The leading number of the field (the atof rule; 0 when there is none).
template <std::size_t N>
double GetNumberField(const char (&field)[N]) {
  return ParseLeadingDouble(GetField(field, N));
}

}  // namespace fw
