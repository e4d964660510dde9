// The soil model dialog (TSoilDialog) on its record, and the species editor's soil model
// command that fills the record from a species and writes a changed result back.
#pragma once

#include <string>

#include "engine/species.h"
#include "shell/dialogbases.h"

struct SoilModelRec {
  bool locked = false;       // the species is protected: the dialog changes nothing
  bool useSpecific = false;  // the species has its own soil-model values
  float storage = 0;
  float storageMax = 0;
  float storageMin = 0;
  float coefficient = 0;
  float coefficientMax = 0;
  float coefficientMin = 0;
};

class TSoilDialog : public DlgGlyph {
 public:
  static constexpr int HelpContext = 113;
  TSoilDialog(fw::Window* parent, const std::string& resource, SoilModelRec& record);
  void SetupWindow() override;
  // Both edits are enabled exactly while the box is ticked and the species is not locked.
  void EvUseSpecificChanged();
  // Takes the box and the two values into the record; a value whose text was not edited keeps
  // its exact stored value. An out-of-range value keeps the dialog open. A locked record is
  // never written.
  void CmOk() override;

 private:
  fw::CheckBox* useSpecificBox;
  fw::Edit* storageEdit;
  fw::Edit* coefficientEdit;
  SoilModelRec& record;
  std::string shownStorage_;
  std::string shownCoefficient_;
};

// The editor's soil model command: runs the dialog on the species' values (or the options'
// where it has none) and stores the result. True when the species changed; a protected species
// never changes.
bool EditSoilModel(fw::Window* parent, Species& species);
