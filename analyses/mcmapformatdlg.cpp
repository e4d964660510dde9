// TMCMapFormatDlg and the Match Climates map options on handed-in values.
#include "analyses/mcmapformatdlg.h"

#include <cstdio>

#include "foundation/numbertext.h"
#include "shell/floatvalidator.h"

// Edits the map options as a round trip through a flat record: EditMatchMapOptions copies the
// caller's values into an ItemTrans, runs the dialog on it, and reads the record back only after
// OK. The constructor creates the transferring controls in the order of the record's fields, so a
// control added or moved here needs the same change in ItemTrans. The record is a local of
// EditMatchMapOptions and outlives the dialog, which keeps only a pointer to it.
TMCMapFormatDlg::TMCMapFormatDlg(fw::Window* parent, ItemTrans* trans, const std::string& mapDirectory,
                                 std::function<void(fw::Window*)> modifyLegend)
    : DlgGlyph(parent, "DLG_MCMAPFORMAT", HelpContext, false, true),
      Trans(trans),
      mapDirectory_(mapDirectory),
      modifyLegend_(std::move(modifyLegend)) {
  new fw::ListBox(this, 102);
  MapList = new FileDescriptorList(mapDirectory_.c_str(), "*.rdf", 80, this, 130);
  for (int i = 0; i < 6; ++i) IndexRadio[i] = new fw::RadioButton(this, 103 + i);
  LegendBox = new fw::CheckBox(this, 171);
  LevelEdit = new fw::Edit(this, 120, 81);
  LevelEdit->SetValidator(new TFloatValidator(0.0f, 1.0f));
  // A stored level outside the range is refused only once the user edits it.
  LevelEdit->SetUneditedTextPasses(true);
  OnCommand(170, [this] { CmModifyLegend(); });
  SetTransferBuffer(Trans, sizeof *Trans);
}

void TMCMapFormatDlg::SetupWindow() {
  DlgGlyph::SetupWindow();
  for (int i = 0; i < 6; ++i) IndexRadio[i]->SetCheck(Trans->IndexChecked[i] == 1 ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  LevelEdit->SetText(Trans->MatchLevel);
  LegendBox->SetCheck(Trans->Legend == 1 ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  EnableControl(170, static_cast<bool>(modifyLegend_));
}

void TMCMapFormatDlg::CmModifyLegend() {
  if (modifyLegend_) modifyLegend_(this);
}

bool EditMatchMapOptions(fw::Window* parent, MatchMapOptions& options, const std::string& mapDirectory,
                         std::function<void(fw::Window*)> modifyLegend) {
  ItemTrans trans;
  for (std::size_t i = 0; i < options.targetNames.size(); ++i)
    trans.Targets.AddString(options.targetNames[i], static_cast<int>(i) == options.mapTarget);
  // The cut to 80 characters leaves room for the closing zero in the 81-byte field; a longer name
  // comes back shortened on OK.
  std::snprintf(trans.MapFile, sizeof trans.MapFile, "%s", options.mapFile.substr(0, 80).c_str());
  // An index outside 0 to 5 checks no radio button, and if none is chosen it reads back as 0.
  for (int i = 0; i < 6; ++i) trans.IndexChecked[i] = i == options.mapIndex ? 1 : 0;
  trans.Legend = options.legend ? 1 : 0;
  // Six significant digits survive the text form: 0.1234567 returns as 0.123457.
  std::snprintf(trans.MatchLevel, sizeof trans.MatchLevel, "%g", static_cast<double>(options.matchLevel));

  TMCMapFormatDlg dialog(parent, &trans, mapDirectory, std::move(modifyLegend));
  if (dialog.Execute() != fw::IDOK) return false;

  const std::string name = trans.Targets.GetSelString(80);
  options.mapTarget = 0;
  for (std::size_t i = 0; i < options.targetNames.size(); ++i)
    if (options.targetNames[i] == name) {
      options.mapTarget = static_cast<int>(i);
      break;
    }
  options.mapIndex = 0;
  for (int i = 0; i < 6; ++i)
    if (trans.IndexChecked[i] == 1) {
      options.mapIndex = i;
      break;
    }
  options.legend = trans.Legend == 1;
  options.mapFile = trans.MapFile;
  double level = 0;
  // Text that does not parse leaves the earlier match level in place while the other options are
  // still taken.
  if (ParseDouble(trans.MatchLevel, level)) options.matchLevel = static_cast<float>(level);
  return true;
}
