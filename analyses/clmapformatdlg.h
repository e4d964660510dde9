// The Compare Locations map options dialog: the map description file, the result index the map
// shows and the symbol legend switch, with the legend editor behind its Modify button.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "shell/dialogbases.h"

// The transfer record of the dialog, in the order of its transferring controls.
struct CLMapTransfer {
  char MapFile[81] = {};               // the map description file; empty for "(none)"
  std::int32_t IndexChecked[16] = {};  // one flag per index radio, in index order
  std::int32_t Legend = 0;             // the legend's "Display" box
};

// The map index whose results the map cannot show: the number of generations.
constexpr int kGenerationsMapIndex = 15;

class TCLMapFormatDlg : public DlgGlyph {
 public:
  static constexpr int HelpContext = 16;
  // noGenerations: the "Number of Generations" radio is disabled.
  TCLMapFormatDlg(fw::Window* parent, bool noGenerations, int helpContext);
  void SetupWindow() override;

  // Checks radio i and unchecks the other fifteen, which lie in three group boxes.
  void SelectIndex(int i);
  void CmSelectIndex(int i) { SelectIndex(i); }
  // The legend editor on the options' Compare Locations symbol classes.
  void CmModifyLegend();

  // The control ids of the index radios, in index order.
  static const int IndexRadioIds[16];

 private:
  bool NoGenerations;
  fw::GroupBox* IndexGroup;
  fw::RadioButton* IndexRadio[16];
};
