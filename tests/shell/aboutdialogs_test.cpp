// The About box's version line and the introduction box's switch.
#include <gtest/gtest.h>

#include "foundation/globaloptions.h"
#include "resources/resources.h"
#include "shell/aboutdialogs.h"
#include "windowtest.h"

namespace {

class AboutTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  TGlobalOptions options;
  // Declared after options, whose address it takes: members are built in order and destroyed in
  // reverse, so options outlives it.
  ScopedOptions scoped{&options};
};

TEST_F(AboutTest, VersionLineAndCredits) {
  TAboutDialog about(nullptr);
  std::string version, credits;
  // Both scripts are registered before Execute, which does not return until the box closes. Button
  // 103 opens the credits box from within this script, so the second script runs nested before OK
  // ends the About box.
  services.OnModal("DLG_ABOUT", [&](fw::Dialog& d) {
    version = d.GetControlText(101);
    d.PressButton(103);
    d.PressButton(fw::IDOK);
  });
  services.OnModal("DLG_CREDITS", [&](fw::Dialog& d) {
    credits = d.GetControlText(106);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(about.Execute(), fw::IDOK);
  EXPECT_EQ(version, "Version 1.1");
  EXPECT_NE(credits.find('\n'), std::string::npos);
}

TEST_F(AboutTest, IntroductionSwitchOnlyWithOk) {
  struct Case {
    bool check;
    int button;
    bool introOff;
  };
  for (Case c : {Case{true, fw::IDOK, true}, Case{true, fw::IDCANCEL, false}, Case{false, fw::IDOK, false}}) {
    // Reset for each case, since the first one leaves the switch on and the cancelled case must
    // find it off to show that a ticked box alone changes nothing.
    options.IntroOff = false;
    TIntroDlg intro("The Main options for VDWin\nare located in the\n\"Operations\" Menu selection.", nullptr);
    std::string shown;
    services.OnModal("DLG_INTRO", [&](fw::Dialog& d) {
      shown = d.GetControlText(107);
      d.SetControlCheck(108, c.check);
      if (c.button == fw::IDCANCEL) d.SendMessage(fw::WM_CLOSE);  // the system menu's close
      else d.PressButton(c.button);
    });
    intro.Execute();
    EXPECT_EQ(options.IntroOff, c.introOff);
    EXPECT_NE(shown.find("Operations"), std::string::npos);
  }
}

}  // namespace
