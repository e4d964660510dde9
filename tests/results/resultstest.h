// Shared by the result-window tests: an application with an MDI frame and the program's
// resources, a fixture that makes result tables in it, and a small table kind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "results/table.h"
#include "resultwindowtest.h"
#include "windowtest.h"

namespace resultstest {

// A table kind of a name column and value columns "A", "B", ...: its header is the generated
// line in row 1 and the headings; entry e of the column states shows or hides column e + 2.
class FixtureTable : public TTable {
 public:
  FixtureTable(int rows, int cols, fw::MdiClient& parent, const std::string& title = "Fixture table",
               bool greenhouse = false, bool irrigation = false)
      : TTable(rows, cols, greenhouse, irrigation, parent, title) {}
  void FillHeader() override {
    SetRepaint(false);
    SetColumnWidth(12, 1);
    ShowGridLines(false);
    PutText(GeneratedLine());
    SetColText(1, "NAME");
    for (int c = 2; c <= GetCols(); ++c) SetColText(c, std::string(1, static_cast<char>('A' + c - 2)));
    NewRow(1);
    SetRepaint(true);
  }
  void ApplyColumnStates() override {
    ++applied;
    for (int e = 0; e + 2 <= GetCols() && e < TColumnStates::Count; ++e) {
      if ((*columnStates)[e]) ShowColumn(e + 2);
      else HideColumn(e + 2);
    }
  }
  void CellDoubleClicked(int row, int col) override { doubleClicks.push_back({row, col}); }
  using TTable::request;
  int applied = 0;
  std::vector<std::pair<int, int>> doubleClicks;
};

class ResultsTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
    GetOptions()->IntroOff = true;
    GetOptions()->CloseWithCtrlDlg = false;
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
  }
  // A table made as an owner makes it: hidden, associated, created.
  FixtureTable* MakeTable(int rows, int cols, fw::Window* associate = nullptr, std::int64_t generation = 0) {
    auto* table = new FixtureTable(rows, cols, *app->client);
    table->SetVisibleOnCreate(false);
    table->SetAssociate(associate, generation);
    EXPECT_TRUE(table->Create());
    return table;
  }
  std::unique_ptr<TestApp> app;
};

}  // namespace resultstest
