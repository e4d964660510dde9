// Validators of edit controls: a keystroke check while the user types, a whole-text check
// before a dialog closes with OK, and the error report of a failed check.
#pragma once

#include <bitset>
#include <string>

#include "platform/window.h"

namespace fw {

class Validator {
 public:
  virtual ~Validator() = default;
  // Asked for every change while typing; false refuses the change.
  virtual bool IsValidInput(const std::string& text) const;
  // Asked for the whole text before the dialog closes with OK.
  virtual bool IsValid(const std::string& text) const;
  // Reports a failed IsValid; owner is the edit.
  virtual void Error(Window* owner);
  // Converts between the text and a record field when the transfer option is on; answers the
  // field's size, 0 when the edit should transfer its text itself.
  virtual std::size_t Transfer(std::string& text, void* buffer, TransferDirection direction);
  void SetTransferOption(bool on) { transferOption_ = on; }
  bool HasTransferOption() const { return transferOption_; }

 private:
  bool transferOption_ = false;
};

// Accepts texts made only of the characters of a set, given as "0-9+-." (ranges and single
// characters; a '-' that ends the text or follows a range stands for itself).
class FilterValidator : public Validator {
 public:
  explicit FilterValidator(const std::string& characters);
  bool IsValidInput(const std::string& text) const override;
  bool IsValid(const std::string& text) const override;
  void SetCharValid(char c, bool valid) { valid_[static_cast<unsigned char>(c)] = valid; }
  bool IsCharValid(char c) const { return valid_[static_cast<unsigned char>(c)]; }

 private:
  std::bitset<256> valid_;
};

}  // namespace fw
