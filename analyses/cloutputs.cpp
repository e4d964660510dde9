// The outputs of the Compare Locations dialog: the map, the yearly table and the value getters
// that the requests and the text files share.
#include "analyses/compareloc.h"

bool TCLDialog::SlotInRun(int slot) const {
  std::string name;
  return CompLocRun.GetSpeciesName(slot, name) == RUN_OK && !name.empty();
}

void TCLDialog::ShowMap() {}

bool TCLDialog::WriteMapData(const LQRSstring&, bool, bool, LQRSstring&) { return false; }

void TCLDialog::ShowYearlyTable() {}

TTable* TCLDialog::CreateTableWindow(bool, const LQRSstring&, int) { return nullptr; }

void TCLDialog::GetYearlyValues(int, int, float values[16]) {
  for (int i = 0; i < 16; ++i) values[i] = 0.0f;
}

int TCLDialog::GetWeeklyValues(int, int, float* series[14]) {
  for (int i = 0; i < 14; ++i) series[i] = nullptr;
  return 0;
}
