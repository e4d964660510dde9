// The table of window openers: a kind opens through its opener, and without one nothing opens.
#include <gtest/gtest.h>

#include "platform/mdi.h"
#include "shell/windowopeners.h"
#include "windowtest.h"

namespace {

// Checks that the window-opener table calls the opener set for a kind and reports false for a kind
// that has none. The table outlasts a test, so TearDown clears the slots before the base class
// cleans up.
class WindowOpenersTest : public fw::test::WindowTest {
 protected:
  void TearDown() override {
    // A kind missing from this list would keep its opener, whose captured references to the test's
    // locals are dead by then.
    for (AnalysisWindow kind : {AnalysisWindow::CompareLocations, AnalysisWindow::CompareYears,
                                AnalysisWindow::MatchClimates})
      SetWindowOpener(kind, nullptr);
    fw::test::WindowTest::TearDown();
  }
};

TEST_F(WindowOpenersTest, EachKindOpensThroughItsOwnOpener) {
  fw::MdiClient client;
  std::vector<std::string> opened;
  SetWindowOpener(AnalysisWindow::CompareYears, [&](fw::MdiClient& c) {
    EXPECT_EQ(&c, &client);
    opened.push_back("years");
  });
  EXPECT_TRUE(HasWindowOpener(AnalysisWindow::CompareYears));
  EXPECT_FALSE(HasWindowOpener(AnalysisWindow::MatchClimates));
  EXPECT_TRUE(OpenAnalysisWindow(AnalysisWindow::CompareYears, client));
  // No opener is set for this kind, so the call answers false and adds nothing to opened.
  EXPECT_FALSE(OpenAnalysisWindow(AnalysisWindow::MatchClimates, client));
  EXPECT_EQ(opened, (std::vector<std::string>{"years"}));
  SetWindowOpener(AnalysisWindow::CompareYears, nullptr);
  EXPECT_FALSE(OpenAnalysisWindow(AnalysisWindow::CompareYears, client));
}

}  // namespace
