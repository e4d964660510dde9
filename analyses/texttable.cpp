// Cell writers, captions with scenario marks, and the letter-case-blind name comparison.
#include "analyses/texttable.h"

#include <cmath>
#include <string>

#include "foundation/numbertext.h"
#include "foundation/textencoding.h"

namespace {

// One cell: "," and the text, or the text right-aligned in the width.
void WriteCell(std::ostream& out, bool fixedWidth, int width, const std::string& text, bool first) {
  // The flag for the first cell matters in comma-separated style only; here position comes from
  // the width alone.
  if (fixedWidth) {
    out << PadLeft(text, width);
    return;
  }
  if (!first) out << ',';
  out << text;
}

std::string FloatText(float value, int decimals) {
  // NaN is answered first, so the number formatting below never gets it.
  if (std::isnan(value)) return kNaNText;
  // Negative decimals count as 0. The point is added only to a text that has digits and no point
  // yet, so "12" becomes "12." and a text without digits stays as it is.
  std::string text = FormatFixed(value, decimals < 0 ? 0 : decimals);
  // The point is always shown, as the files' fixed-point notation has it.
  if (text.find('.') == std::string::npos && text.find_first_of("0123456789") != std::string::npos) text += '.';
  return text;
}

const char kNoStates[] = "nostates";

}  // namespace

void WriteFirstCell(std::ostream& out, bool fixedWidth, int width, const LQRSstring& text) {
  WriteCell(out, fixedWidth, width, text, true);
}

void WriteFirstIntCell(std::ostream& out, bool fixedWidth, int width, int value) {
  WriteCell(out, fixedWidth, width, FormatInt(value), true);
}

void WriteStringCell(std::ostream& out, bool fixedWidth, int width, const LQRSstring& text) {
  WriteCell(out, fixedWidth, width, text, false);
}

void WriteIntCell(std::ostream& out, bool fixedWidth, int width, int value) {
  WriteCell(out, fixedWidth, width, FormatInt(value), false);
}

void WriteFloatCell(std::ostream& out, bool fixedWidth, int width, float value, int decimals) {
  WriteCell(out, fixedWidth, width, FloatText(value, decimals), false);
}

// The empty text still takes its place in the line: a lone "," in comma-separated style, width
// blanks in fixed-width style.
void WriteBlankCell(std::ostream& out, bool fixedWidth, int width) {
  WriteCell(out, fixedWidth, width, std::string(), false);
}

// Reads across the arrays: with n 3 and index 2 the cells are arrays[0][2], arrays[1][2] and
// arrays[2][2]. Each array must reach past index, and the line's first cell must already be
// written, because these cells begin with a comma.
void WriteFloatColumn(std::ostream& out, bool fixedWidth, int width, const float* const* arrays, int n, int index,
                      int decimals) {
  for (int i = 0; i < n; ++i) WriteFloatCell(out, fixedWidth, width, arrays[i][index], decimals);
}

void WriteIntColumn(std::ostream& out, bool fixedWidth, int width, const float* const* arrays, int n, int index) {
  for (int i = 0; i < n; ++i) {
    const float value = arrays[i][index];
    // Tested before the conversion, since IndexPercentage would turn NaN into 0, which looks like
    // a real result.
    if (std::isnan(value)) WriteCell(out, fixedWidth, width, kNaNText, false);
    else WriteIntCell(out, fixedWidth, width, IndexPercentage(value));
  }
}

void WriteLocationCells(std::ostream& out, bool fixedWidth, int width, const LQRSstring& continent,
                        const LQRSstring& country, const LQRSstring& state, const LQRSstring& location) {
  WriteFirstCell(out, fixedWidth, width, continent);
  WriteStringCell(out, fixedWidth, width, country);
  // The blank cell keeps the location in the fourth column, as in "Asia,Singapore,,Singapore".
  if (state == kNoStates) {
    WriteBlankCell(out, fixedWidth, width);
  } else {
    WriteStringCell(out, fixedWidth, width, state);
  }
  WriteStringCell(out, fixedWidth, width, location);
}

void WriteSpacer(std::ostream& out, bool fixedWidth, int count) {
  if (fixedWidth) {
    // A negative count must not reach the cast, where it would become a huge length.
    if (count > 0) out << std::string(static_cast<std::size_t>(count), ' ');
  } else {
    out << ',';
  }
}

int IndexPercentage(float value) {
  // value x 100 in single precision, as the tables compute it, then + 0.5 and truncation.
  const float scaled = value * 100;
  // The sum is made in double because single precision could round it up to the next whole number:
  // 0.49999997 + 0.5 would become 1 there, but stays below 1 here and gives 0. Truncation makes
  // negative values differ from ordinary rounding: -0.456 gives -45.6, then -45.1, then -45.
  return TruncateToInt(static_cast<double>(scaled) + 0.5);
}

LQRSstring LocationCaption(const LQRSstring& species1, const LQRSstring& species2, const LQRSstring& selection,
                           const LQRSstring& defaultText) {
  if (species1.empty() && species2.empty() && selection.empty()) return defaultText;
  LQRSstring caption;
  if (!species1.empty() && !species2.empty()) {
    // "Bactrocera dorsalis" and "Aedes" with the selection "World" give "Bactrocera, Aedes/
    // World".
    caption = CutToBytes(species1, 10) + ", " + CutToBytes(species2, 10);
  } else {
    // With neither species this is empty, and the caption begins with "/ ".
    caption = CutToBytes(species1.empty() ? species2 : species1, 20);
  }
  return caption + "/ " + CutToBytes(selection, 20);
}

LQRSstring TargetCaption(const LQRSstring& target, const LQRSstring& selection, bool more,
                         const LQRSstring& defaultText) {
  if (target.empty() && selection.empty()) return defaultText;
  LQRSstring caption = CutToBytes(target, 15);
  // The dots stand for further targets and not for a shortened name: "Columbus" with more to
  // follow gives "Columbus... / World", while a name cut at 15 gets none by itself.
  if (more) caption += "...";
  return caption + " / " + CutToBytes(selection, 15);
}

bool EqualNoCase(const LQRSstring& a, const LQRSstring& b) {
  // Strip changes the string it is called on, so it works on copies and the caller's texts keep
  // their blanks.
  LQRSstring left = a, right = b;
  left.Strip();
  right.Strip();
  return left.EqualsNoCase(right);
}
