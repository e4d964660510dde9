// Outputs of the Compare Years dialog: Show, the yearly and weekly tables, the graph, the
// met-data table of one year, the answers to location requests and the text file.
#include <ostream>

#include "analyses/compareyears.h"
#include "results/table.h"

void TCYDialog::CmShow() {}

bool TCYDialog::IsYearlyTable() const { return TableColumns && (*TableColumns)[20] != 0; }

void TCYDialog::ShowTable() {}

TTable* TCYDialog::CreateTableWindow(bool) { return nullptr; }

void TCYDialog::FillYearlyTable(TTable*) {}

void TCYDialog::FillWeeklyTable(TTable*) {}

void TCYDialog::ShowGraph(int, int, int) {}

void TCYDialog::ShowMetData(int, int) {}

fw::LResult TCYDialog::EvLocationAction(fw::WParam, fw::LParam) { return 0; }

bool TCYDialog::GetWeekMetValues(int, const float* [5]) const { return false; }

bool TCYDialog::GetWeekIndexValues(int, int, const float* [14]) { return false; }

void TCYDialog::CreateTableFile() {}

bool TCYDialog::WriteTableFile(const LQRSstring&) { return false; }

bool TCYDialog::WriteFileHeader(std::ostream&, bool, bool, const LQRSstring&) { return true; }
