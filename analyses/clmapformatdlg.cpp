// TCLMapFormatDlg, the Compare Locations map options dialog.
#include "analyses/clmapformatdlg.h"

#include "analyses/editmaplegenddialog.h"
#include "foundation/globaloptions.h"
#include "shell/filedescriptorlist.h"

// The position is the map index, and the ids follow no numeric order: index 0 is control 101, 14
// is 116 and 15, the generations, is 115.
const int TCLMapFormatDlg::IndexRadioIds[16] = {101, 1072, 112,  114,  113, 111, 110, 109,
                                                108, 107,  1075, 1076, 104, 102, 116, 115};

TCLMapFormatDlg::TCLMapFormatDlg(fw::Window* parent, bool noGenerations, int helpContext)
    : DlgGlyph(parent, "DLG_CLMAPFORMAT", helpContext, false, true), NoGenerations(noGenerations) {
  // Made in the order of the transfer record: the file list, the radios, the legend box.
  const TGlobalOptions* options = GetOptions();
  new FileDescriptorList(options ? options->MapDirectory.c_str() : "", "*.rdf", 80, this, 130);
  IndexGroup = new fw::GroupBox(this, 1077);
  for (int i = 0; i < 16; ++i) {
    IndexRadio[i] = new fw::RadioButton(this, IndexRadioIds[i]);
    // Capturing i by value gives each handler its own index after the loop has ended.
    OnCommand(IndexRadioIds[i], [this, i] { CmSelectIndex(i); });
  }
  new fw::CheckBox(this, 171);
  OnCommand(170, [this] { CmModifyLegend(); });
}

void TCLMapFormatDlg::SetupWindow() {
  DlgGlyph::SetupWindow();
  // MapOptions has already moved a generations choice back to index 0, so the disabled radio is
  // not the checked one.
  if (NoGenerations) IndexRadio[kGenerationsMapIndex]->EnableWindow(false);
}

void TCLMapFormatDlg::SelectIndex(int i) {
  // MapOptions takes the first checked flag as the index, so a second checked radio would make the
  // lower one win.
  for (int k = 0; k < 16; ++k) IndexRadio[k]->SetCheck(k == i ? fw::BF_CHECKED : fw::BF_UNCHECKED);
}

void TCLMapFormatDlg::CmModifyLegend() {
  TGlobalOptions* options = GetOptions();
  if (!options) return;
  TEditMapLegendDialog(&options->CLSymbols, this).Execute();
}
