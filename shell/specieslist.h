// The species list: an MDI child against the right side of the client that shows every species
// name sorted, refills itself on every change of the store and opens the editor on a double
// click; its list box widens its horizontal extent to the widest name.
#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/mdi.h"

class TSpeciesListBox : public fw::ListBox {
 public:
  TSpeciesListBox(fw::Window* parent, int id, int x, int y, int width, int height);
  int AddString(const std::string& text) override;
  void ClearList() override;
  int GetMaxExtent() const { return MaxExtent; }

 private:
  int MaxExtent = 0;
};

class TSpeciesList : public fw::MdiChild {
 public:
  TSpeciesList(fw::MdiClient& client, const std::string& title);
  void SetupWindow() override;
  fw::LResult EvSettingsChanged();
  void CmDoubleClick();
  std::string GetClassName() const override { return "TSpeciesList"; }
  TSpeciesListBox* GetList() const { return List; }
  // Where the list stands in a client of that size: one fifth of its width at its right side,
  // at full height.
  static fw::Rect InitialRect(const fw::Rect& client);

 private:
  void Fill();
  TSpeciesListBox* List;
};
