// Number edit fields of the dialogs: the text a stored value is shown with, and the rule that a
// field the user left as it was shown stores the exact value it was filled from.
#pragma once

#include <cstddef>
#include <string>

// "%g" of the value; a value so small that "%g" would need an exponent (which no number field
// accepts) is shown in fixed notation instead, so every stored value can be shown and accepted.
std::string NumberFieldText(float value);

// True when the text is what NumberFieldText shows for stored: the field was not edited, and
// storing it back must keep every digit of the stored value.
bool ShowsStoredValue(const std::string& text, float stored);

// The value a field's text stores: the stored value itself when the field shows it unchanged,
// otherwise the text read as atof reads it.
float StoredFieldValue(const std::string& text, float stored);

// The text of a transfer field of that size (it need not end in a zero when full).
std::string FieldText(const char* field, std::size_t size);
// Puts the text into a transfer field of that size, cut to fit as the edit would cut it.
void PutFieldText(char* field, std::size_t size, const std::string& text);

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
template <std::size_t N>
void PutFieldText(char (&field)[N], const std::string& text) {
  PutFieldText(field, N, text);
}
