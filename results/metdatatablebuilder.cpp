// The location met-data table builder.
#include "results/metdatatablebuilder.h"

#include "foundation/globaloptions.h"
#include "results/locmetdatatable.h"
#include "shell/progressdialogs.h"

const LQRSstring MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Both flags together give "GH / IR - " before the name, greenhouse alone gives "GH - " and
// irrigation alone "IR - ".
std::string MetDataTableTitle(const std::string& name, bool greenhouse, bool irrigation) {
  std::string title = "Met Data Table: ";
  if (greenhouse) title += irrigation ? "GH / " : "GH - ";
  if (irrigation) title += "IR - ";
  return title + name;
}

MetDataTableBuilder::MetDataTableBuilder(fw::MdiClient* client, fw::Window* owner, std::int64_t generation)
    : client(client), owner(owner), generation(generation) {}

TLocMetDataTable* MetDataTableBuilder::ShowLocationTable(int index, bool isLocation, const LQRSstring& name,
                                                         const float* const series[5], bool greenhouse,
                                                         bool irrigation) {
  return Show(index, isLocation, name, MetDataTableTitle(name, greenhouse, irrigation), series, greenhouse, irrigation);
}

TLocMetDataTable* MetDataTableBuilder::ShowYearTable(int year, const LQRSstring& name, const float* const series[5],
                                                     bool greenhouse, bool irrigation) {
  return Show(1, true, name, MetDataTableTitle(name, greenhouse, irrigation) + " " + std::to_string(year), series,
              greenhouse, irrigation);
}

// Leaves the marks out of the title, but the table itself still gets both flags.
TLocMetDataTable* MetDataTableBuilder::ShowNamedTable(const LQRSstring& name, const float* const series[5],
                                                      bool greenhouse, bool irrigation) {
  return Show(1, true, name, MetDataTableTitle(name, false, false), series, greenhouse, irrigation);
}

// Builds the table hidden and shows it only once it is filled and fitted. A null client or a
// window that cannot be made gives nullptr; in the second case the table is deleted and the
// progress box closed first.
TLocMetDataTable* MetDataTableBuilder::Show(int index, bool isLocation, const LQRSstring& name,
                                            const std::string& title, const float* const series[5], bool greenhouse,
                                            bool irrigation) {
  if (!client) return nullptr;
  OpenProgress();
  auto* table = new TLocMetDataTable(index, name, isLocation ? 1 : 0, greenhouse, irrigation, *client, title);
  table->SetVisibleOnCreate(false);
  table->SetAssociate(owner, generation);
  if (!table->Create()) {
    delete table;
    CloseProgress();
    return nullptr;
  }
  FillMonths(*table, series);
  // Comes after FillMonths, which ends by setting the column states, so the fit works on the final
  // columns.
  table->FitToTable();
  CloseProgress();
  table->ShowWindow(fw::SW_RESTORE);
  client->Activate(table);
  return table;
}

void MetDataTableBuilder::OpenProgress() {
  progress = new TPleaseWait(owner, "Building Table entries");
  // The box is optional: if it cannot be made, progress stays null, which FillMonths and
  // CloseProgress check for.
  if (!progress->Create()) {
    delete progress;
    progress = nullptr;
  }
}

void MetDataTableBuilder::CloseProgress() {
  if (progress) progress->Close();  // the box goes away by itself, deleted once closed
  progress = nullptr;
}

void MetDataTableBuilder::FillMonths(TLocMetDataTable& table, const float* const series[5]) {
  int shown = 0;
  for (int m = 0; m < 12; ++m) {
    // Moving down before each month leaves the row where the cursor stands on entry untouched.
    table.NewRow(1);
    table.PutText(MonthNames[m]);
    // PutText has already moved to column 2, so this step leaves that column empty and the series
    // begin in column 3.
    table.MoveRight(1);
    table.PutSeriesRow(series, 5, m, 1);
    // Whole percent of the months done: 8 after January, 50 after June and 100 after December.
    const int percent = (m + 1) * 100 / 12;
    if (percent != shown && progress) progress->SetValue(percent);
    shown = percent;
  }
  const TGlobalOptions* options = GetOptions();
  // Without global options the default column states apply.
  const TColumnStates columns = options ? options->LocMetData : TColumnStates();
  table.SetColumnStates(&columns);
}
