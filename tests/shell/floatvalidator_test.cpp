// The numeric validator: keystrokes, whole texts and ranges, and its message.
#include <gtest/gtest.h>

#include "shell/floatvalidator.h"
#include "windowtest.h"

namespace {

TEST(FloatValidator, WholeTextMustBeOneNumberInRange) {
  struct Case {
    float min, max;
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {0, 200, "200", true},
      {0, 200, "200.0001", false},
      {0, 200, "-5", false},       // no minus sign for a range without negatives
      {-90, 90, "-90", true},
      {-90, 90, "--9", false},     // not a number, though every character may be typed
      {-90, 90, "1-2", false},     // not read as 1
      {0, 10, "1.2.3", false},
      {0, 1, "", false},           // an empty text is not 0
      {0.5f, 1, "", false},
      {0, 10, "+5", true},
      {0, 10, ".", false},
      {0, 0.1f, "0.1", true},      // both rounded to a 32-bit float
      {1, 0, "0.5", true},         // bounds given the wrong way round are exchanged
      {1, 0, "-0.5", false},
      {0, 100, " 5", false},
  };
  for (const Case& c : cases) {
    TFloatValidator validator(c.min, c.max);
    EXPECT_EQ(validator.IsValid(c.text), c.valid) << c.text << " in " << c.min << ".." << c.max;
  }
}

TEST(FloatValidator, MinusSignFollowsTheRange) {
  TFloatValidator validator(0, 200);
  EXPECT_FALSE(validator.IsValidInput("-"));
  EXPECT_TRUE(validator.IsValidInput("+1.5"));
  validator.SetRange(-10, 10);
  EXPECT_TRUE(validator.IsValidInput("-1"));
  validator.SetRange(1, 0);
  EXPECT_FALSE(validator.IsValidInput("-1"));
  EXPECT_EQ(validator.GetMin(), 0.0f);
  EXPECT_EQ(validator.GetMax(), 1.0f);
}

TEST(FloatValidator, BlankAllowedOnlyWhereSaid) {
  TFloatValidWithBlank blank(0.5f, 1);
  EXPECT_TRUE(blank.IsValid(""));
  EXPECT_TRUE(blank.IsValid("0.75"));
  EXPECT_FALSE(blank.IsValid("2"));
  EXPECT_FALSE(blank.IsValid("1-2"));
}

class FloatValidatorBox : public fw::test::WindowTest {};

TEST_F(FloatValidatorBox, ErrorStatesTheRange) {
  TFloatValidator validator(0, 200);
  services.messageBoxes->Expect(fw::IDOK, "The value must be between 0 and 200.");
  validator.Error(nullptr);
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
}

}  // namespace
