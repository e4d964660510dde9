// The shell-service doors of the layer: the exit contract, the fixed-size fields of transfer
// records, and a record that does not match its controls reported as a failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resourceregistry.h"
#include "platform/transferfields.h"
#include "windowtest.h"

namespace {

using namespace fw;

class DoorsTest : public test::WindowTest {};

// Exit here records the code and returns, so a throw seen by the test must come from ExitProcess
// itself.
class ReturningExit : public ExitService {
 public:
  void Exit(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

TEST_F(DoorsTest, ExitProcessNeverComesBack) {
  try {
    ExitProcess(3);
    ADD_FAILURE() << "ExitProcess came back";
  } catch (const ExitRequested& request) {
    EXPECT_EQ(request.code, 3);
  }
  // A service that returns does not let the program run on.
  auto returning = std::make_shared<ReturningExit>();
  auto installed = GetServices().exit;
  GetServices().exit = returning;
  EXPECT_THROW(ExitProcess(1), ExitRequested);
  // The service is shared through GetServices(), so the saved one goes back before the checks end.
  // EXPECT_THROW does not leave the test when it fails, so this line is still reached.
  GetServices().exit = installed;
  EXPECT_EQ(returning->codes, (std::vector<int>{1}));
}

TEST_F(DoorsTest, TextFieldsKeepWhatFitsAndAlwaysEnd) {
  struct Case {
    const char* text;
    const char* stored;
  };
  for (Case c : {Case{"", ""}, Case{"Alpha", "Alpha"}, Case{"Bravissimo", "Bravi"}, Case{"Sixsix", "Sixsi"}}) {
    char field[6];
    // Filling with non-zero bytes makes a missing terminator show. Over zeroed memory, "Bravi"
    // would seem to end correctly even if SetField wrote no zero after its five characters.
    std::memset(field, 'x', sizeof field);
    SetField(field, c.text);
    EXPECT_STREQ(field, c.stored);
    EXPECT_EQ(GetField(field), c.stored);
  }
  // A field filled to its end without a terminating zero reads back only its own characters.
  const char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(GetField(full), "abcd");
}

TEST_F(DoorsTest, NumberFieldsWriteAndReadAsNumberEditsDo) {
  struct Case {
    double value;
    const char* shown;
    double read;
  };
  // Eight bytes leave seven characters for the number, so precision is given up to fit: 1234567
  // becomes "1.2e+06", exactly seven, and reads back as 1200000. The value read is therefore the
  // rounded one, not the one stored.
  for (Case c : {Case{2.5, "2.5", 2.5}, Case{100, "100", 100}, Case{-0.25, "-0.25", -0.25},
                 Case{1234567, "1.2e+06", 1200000}, Case{0.1234567, "0.12346", 0.12346}}) {
    char field[8];
    SetNumberField(field, c.value);
    EXPECT_STREQ(field, c.shown);
    EXPECT_DOUBLE_EQ(GetNumberField(field), c.read);
  }
  char junk[6] = "abc";
  EXPECT_EQ(GetNumberField(junk), 0.0);
}

void RegisterRecordDialog() {
  DialogTemplate d;
  d.name = "RECORD_DLG";
  d.width = 120;
  d.height = 60;
  d.controls = {{101, ControlKind::Edit, "", 0, 5, 5, 60, 12}, {102, ControlKind::CheckBox, "x", 0, 5, 20, 60, 12}};
  ResourceRegistry::Instance().AddDialog(d);
}

class RecordDialog : public Dialog {
 public:
  RecordDialog() : Dialog(nullptr, "RECORD_DLG") {
    // The limit of 10 equals the size of the name field in the records below, and the edit is made
    // before the check box because the record is read in that order.
    new Edit(this, 101, 10);
    new CheckBox(this, 102);
  }
};

// The name takes bytes 0 to 9, two bytes of padding align the integer at 12, and the whole is 16
// bytes.
struct Matching {
  char name[10];
  std::int32_t checked;
};
struct Shorter {
  char name[10];
};
// With 4-byte alignment this is 20 bytes, 4 more than the two controls use.
struct Longer {
  char name[10];
  std::int32_t checked;
  std::int32_t forgotten;
};

TEST_F(DoorsTest, TransferRecordThatDoesNotMatchItsControlsFails) {
  RegisterRecordDialog();
  Matching matching{"abc", 1};
  RecordDialog good;
  good.SetTransferBuffer(&matching, sizeof matching);
  ASSERT_TRUE(good.Create());
  EXPECT_EQ(good.GetControlText(101), "abc");
  good.Destroy();

  Shorter shorter{"abc"};
  RecordDialog cut;
  cut.SetTransferBuffer(&shorter, sizeof shorter);
  // The mismatch is reported from Create, not from SetTransferBuffer, as a non-fatal test failure
  // whose message must contain this text.
  EXPECT_NONFATAL_FAILURE(cut.Create(), "fewer than its controls take");
  cut.Destroy();

  Longer longer{"abc", 1, 7};
  RecordDialog wide;
  wide.SetTransferBuffer(&longer, sizeof longer);
  EXPECT_NONFATAL_FAILURE(wide.Create(), "its controls take 16");
  wide.Destroy();
}

}  // namespace
