// The target selection dialog: up to five Match Climates targets picked from the met-data base
// with the location picker, with a one-line description of the location under the cursor.
#pragma once

#include <memory>
#include <string>

#include "analyses/keycontrol.h"
#include "analyses/matchtargets.h"
#include "metdata/locationdata.h"
#include "platform/controls.h"
#include "shell/dialogbases.h"

class TTargetSelect : public DlgGlyph {
 public:
  static constexpr int HelpContext = 40;
  // The targets are the caller's: they change only when the dialog ends with OK. The directory
  // must outlive the dialog; the library's current base when null.
  TTargetSelect(MatchTargets& targets, fw::Window* parent, const std::string& resource = "DLG_TARGET",
                const LocationDirectory* directory = nullptr);
  ~TTargetSelect() override;
  // Answers IDOK (the caller's targets are the chosen ones) or IDCANCEL (they are as they were).
  int Execute() override;
  void SetupWindow() override;

  void CmSelect();
  void CmUnselect();
  void EvSelectedSelChange();
  void EvSelCancel();
  fw::LResult EvPickerSelChange();
  // The details line of a directory position; a negative position changes nothing.
  void ShowDetails(int position);
  // "Columbus / Ohio / USA / North Am": each part cut to 8 characters, the state left out when
  // the location has none.
  static std::string DetailsText(const LocationData& location);

  KeyControl* GetPicker() const { return Picker; }
  // The targets as the dialog holds them now, in the order chosen.
  const MatchTargets& GetTargets() const { return Targets; }

 private:
  std::unique_ptr<LocationDirectory> ownDirectory_;
  const LocationDirectory* directory_;
  KeyControl* Picker;
  fw::ListBox* SelectedList;
  fw::Static* Details;
  MatchTargets& callerTargets_;
  MatchTargets Targets;
};
