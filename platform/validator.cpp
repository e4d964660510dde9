// Validator and the character-set filter validator.
#include "platform/validator.h"

namespace fw {

// Decides which texts an edit accepts: the base class takes every text and leaves the transfer to
// the edit, while the filter looks each character up in a set built from ranges.
bool Validator::IsValidInput(const std::string&) const { return true; }
bool Validator::IsValid(const std::string&) const { return true; }
void Validator::Error(Window*) {}
std::size_t Validator::Transfer(std::string&, void*, TransferDirection) { return 0; }

FilterValidator::FilterValidator(const std::string& characters) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    unsigned char first = static_cast<unsigned char>(characters[i]);
    // In "0-9-" the range takes three characters; the last '-' has nothing after it and stands for
    // itself.
    if (i + 2 < characters.size() && characters[i + 1] == '-') {
      unsigned char last = static_cast<unsigned char>(characters[i + 2]);
      // The wider counter can pass 255, so a range ending there still stops.
      for (unsigned c = first; c <= last; ++c) valid_[c] = true;
      i += 2;
    } else {
      valid_[first] = true;
    }
  }
}

bool FilterValidator::IsValidInput(const std::string& text) const {
  for (char c : text)
    if (!IsCharValid(c)) return false;
  return true;
}

bool FilterValidator::IsValid(const std::string& text) const { return IsValidInput(text); }

}  // namespace fw
