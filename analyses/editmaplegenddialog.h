// TEditMapLegendDialog: the editor of a map legend's symbol classes (value and label pairs in
// ascending order of value), working on a copy that only OK puts back; and FormatLegendValue,
// the short text of a class value.
#pragma once

#include <string>

#include "foundation/globaloptions.h"
#include "shell/dialogbases.h"

namespace fw {
class Edit;
class ListBox;
}  // namespace fw

// The box texts of the editor.
extern const char* const kLegendCaption;       // "Map Legend Specification"
extern const char* const kLegendLastItem;      // removing the last class
extern const char* const kLegendFull;          // New with every class in use
extern const char* const kLegendCommaInLabel;  // a label holding the list separator

// |value| below 1e-50: "0"; between 1e-10 and 1e10: fixed-point with the decimals, trailing zeros
// (and then a bare point) removed; otherwise scientific notation with the decimals.
std::string FormatLegendValue(double value, int decimals);

class TEditMapLegendDialog : public DlgGlyph {
 public:
  // Works on a copy of target; target changes only on OK.
  TEditMapLegendDialog(SymbolClassList* target, fw::Window* parent);

  void SetupWindow() override;
  void CmOk() override;

  // The copy being edited and the index of the class the edits show (-1 before the first).
  const SymbolClassList& Working() const { return working; }
  int Current() const { return current; }

 private:
  void EvListSelChange();
  void CmNew();
  void CmRemove();
  // Replaces class index by the edits' value and label, in its value order.
  void StoreItem(int index);
  // Shows class index in the edits and selects it. Unless the edits' class is gone (force), a
  // value that is not valid keeps the edits and selects the current class again.
  void ShowItem(int index, bool force = false);
  void FillList();
  // Whether the edits may be left: a valid value (checked silently) and a label the
  // configuration file can hold (refused with a box).
  bool EditsAcceptable();

  SymbolClassList* target;
  SymbolClassList working;
  fw::ListBox* list;
  fw::Edit* valueEdit;
  fw::Edit* textEdit;
  int current = -1;
};
