// The result-table column choosers (the general one and the Compare Years one) and the
// match-index weights dialog, each editing a small fixed record through dialog transfer.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "shell/dialogbases.h"

// A column chooser of up to 22 labelled check boxes (box i on control 102 + i); the caller
// labels the boxes, says how many are in use and sets one TColumnStates as transfer buffer.
class TTableOptsDialog : public DlgGlyph {
 public:
  static constexpr int BoxCount = 22;
  static constexpr int LabelLength = 19;

  TTableOptsDialog(fw::Window* parent, int helpContext, const char* title);
  // Box n (1 to 22) gets at most 19 characters of the text; other n are ignored.
  void SetLabel(int n, const std::string& text);
  // Uses boxes 0 to n - 1 (n from 0 to 22; other values are ignored).
  void SetCount(int n);
  int GetCount() const { return count; }
  const std::string& GetLabel(int n) const { return label[n - 1]; }
  void SetupWindow() override;
  void CmSelectAll();
  void CmDeselectAll();

 protected:
  int count = BoxCount;
  std::array<std::string, BoxCount> label;
  std::optional<std::string> title;
  std::array<fw::CheckBox*, BoxCount> box{};
};

// The Compare Years column chooser: 20 check boxes and the choice of the yearly or the weekly
// table; the five met-data boxes exist only in the weekly table.
class TCYTableOptsDialog : public DlgGlyph {
 public:
  explicit TCYTableOptsDialog(fw::Window* parent);
  void SetupWindow() override;
  void CmSelectAll();
  void CmDeselectAll();
  void CmWeekly();
  void CmYearly();

  // The control of each transfer entry 0 to 21, in the order the controls are made.
  static const std::array<int, 22> EntryControls;

 protected:
  fw::RadioButton* weekly = nullptr;
  fw::RadioButton* yearly = nullptr;
  std::array<fw::CheckBox*, 20> box{};  // entry order, EI last
};

// The transfer record of the weights dialog: one text per edit, in the order 104, 105, 103,
// 108, 107 (maximum temperature, minimum temperature, rain total, humidity, rain pattern).
struct TMCWeightsTransferBuffer {
  char weight[5][80] = {};
};

// The five weights of the match index, each edited as a number from 0 to 1.
class TMCWeightsDialog : public DlgGlyph {
 public:
  static constexpr int WeightCount = 5;
  static const std::array<int, WeightCount> EditIds;

  TMCWeightsDialog(fw::Window* parent, TMCWeightsTransferBuffer* record);
  // Field i = "%g" of weight i.
  static void FillTransfer(TMCWeightsTransferBuffer& record, const float weights[WeightCount]);
  // Weight i = the number at the start of field i; a field without one leaves weight i alone.
  static void StoreTransfer(const TMCWeightsTransferBuffer& record, float weights[WeightCount]);

 protected:
  std::array<fw::Edit*, WeightCount> weightEdit{};
};
