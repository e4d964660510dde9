// The dialogs that show numbers of the configuration file: opened and closed with OK without an
// edit, they leave every stored value (also one outside their ranges), and so vdwin.ini, exactly
// as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/globaloptionsdialog.h"
#include "shell/numberfields.h"
#include "shell/scenariodialog.h"
#include "shell/tableoptions.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

using testfiles::ReadFile;

TEST(NumberFields, EveryValueInRangeIsShownInAFormItsFieldAccepts) {
  struct Case {
    float value;
    const char* shown;
  };
  const Case cases[] = {
      {.value = -0.125f, .shown = "-0.125"},
      {.value = -0.0125f, .shown = "-0.0125"},
      {.value = -199.5f, .shown = "-199.5"},
      {.value = 0.0125f, .shown = "0.0125"},
      {.value = 12.3456f, .shown = "12.3456"},
      {.value = 200.0f, .shown = "200"},
      {.value = 0.8123456f, .shown = "0.812346"},
      {.value = 1.5e-5f, .shown = "0.000015"},  // no exponent, which no number field accepts
      {.value = -1.23457e-5f, .shown = "-0.0000123457"},
      {.value = 0.0f, .shown = "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberFieldText(c.value), c.shown) << c.value;
    EXPECT_LE(NumberFieldText(c.value).size(), std::size_t(kNumberFieldChars - 1)) << c.value;
    // Left as shown, the field gives back the stored value itself; edited, what was typed.
    EXPECT_EQ(StoredFieldValue(c.shown, c.value), c.value) << c.value;
    EXPECT_FALSE(ShowsStoredValue(std::string(c.shown) + "1", c.value)) << c.value;
  }
  EXPECT_EQ(StoredFieldValue("0.81235", 0.8123456f), 0.81235f);
  EXPECT_EQ(StoredFieldValue("", 5.0f), 0.0f);
}

class StoredValuesTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    app = std::make_unique<fw::Application>("VDWIN");
    frame = new fw::MdiFrame("VELDRIX", new fw::MdiClient);
    app->SetMainWindow(frame);
    frame->Create();
  }
  void TearDown() override {
    fw::test::WindowTest::TearDown();
    app.reset();
  }
  // Presses OK in the dialog of that resource without touching a field.
  void OkUntouched(const char* resource) {
    services.OnModal(resource, [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  }

  testfiles::TempDir dir;
  std::unique_ptr<fw::Application> app;
  fw::MdiFrame* frame = nullptr;
};

TEST_F(StoredValuesTest, OkWithoutAnEditLeavesTheConfigurationFileAsItWas) {
  struct Case {
    float winter, summer;  // irrigation, 0 to 200
    float weight;          // first match-index weight, 0 to 1
    float matchLevel;      // 0 to 1
    float ratio;           // 0.5 to 1.2
  };
  const Case cases[] = {
      {.winter = 12.3456f, .summer = 200.0f, .weight = 0.0125f, .matchLevel = 0.0125f, .ratio = 0.8123456f},
      {.winter = 0.0125f, .summer = 199.5f, .weight = 0.123456789f, .matchLevel = 0.99999f, .ratio = 1.2f},
      {.winter = 1.5e-5f, .summer = 0.0f, .weight = 1.0f, .matchLevel = 0.333333333f, .ratio = 0.5f},
      // Outside the dialogs' ranges, as a hand-edited file may hold them.
      {.winter = 250.0f, .summer = -1.0f, .weight = 2.5f, .matchLevel = 1.5f, .ratio = 5.0f},
  };
  for (const Case& c : cases) {
    const std::string ini = dir / "vdwin.ini";
    {
      TGlobalOptions first(ini);
      first.CurrentIrrigation[0] = c.winter;
      first.CurrentIrrigation[1] = c.summer;
      first.MC_Weights[0] = c.weight;
      first.MCMinIndexToMap = c.matchLevel;
      first.RH3to9Ratio = c.ratio;
    }  // written at its end, as at a normal exit
    const std::string before = ReadFile(ini);
    {
      TGlobalOptions options(ini);
      ScopedOptions scoped(&options);
      OkUntouched("DLG_IRRIGATION");
      RunIrrigationCommand(frame);
      OkUntouched("DLG_MIWEIGHTS");
      RunMatchIndexWeightsCommand(frame);
      OkUntouched("DLG_GLOBALOPTIONS");
      RunOptionsCommand(frame);
      EXPECT_EQ(options.CurrentIrrigation[0], c.winter);
      EXPECT_EQ(options.CurrentIrrigation[1], c.summer);
      EXPECT_EQ(options.MC_Weights[0], c.weight);
      EXPECT_EQ(options.MCMinIndexToMap, c.matchLevel);
      EXPECT_EQ(options.RH3to9Ratio, c.ratio);
    }
    EXPECT_EQ(ReadFile(ini), before) << c.winter;
  }
}

}  // namespace
