// The cell writers of the analyses' comma-separated result files, the builders of window and
// table captions with their scenario marks, and the letter-case-blind name comparison.
#pragma once

#include <ostream>

#include "foundation/lqrsstring.h"
#include "results/scenariomarks.h"

// Cell writers. With fixedWidth false a line is one "first" cell followed by cells that each
// begin with ","; texts are written as they are (no quoting, no escaping, no trimming) and width
// is not used. With fixedWidth true there are no separators: each cell is right-aligned in width
// characters (a longer cell is written whole). Numbers are written in the C locale whatever the
// stream's locale; a float cell has exactly its decimals after the point, and the point is
// always shown (0 decimals give "12."); NaN is written "NaN". Line ends are the caller's.
void WriteFirstCell(std::ostream& out, bool fixedWidth, int width, const LQRSstring& text);
void WriteFirstIntCell(std::ostream& out, bool fixedWidth, int width, int value);
void WriteStringCell(std::ostream& out, bool fixedWidth, int width, const LQRSstring& text);
void WriteIntCell(std::ostream& out, bool fixedWidth, int width, int value);
void WriteFloatCell(std::ostream& out, bool fixedWidth, int width, float value, int decimals);
void WriteBlankCell(std::ostream& out, bool fixedWidth, int width);
// Element index of each of the n arrays, one cell each.
void WriteFloatColumn(std::ostream& out, bool fixedWidth, int width, const float* const* arrays, int n, int index,
                      int decimals);
// The same as rounded percentages (see IndexPercentage), NaN as "NaN".
void WriteIntColumn(std::ostream& out, bool fixedWidth, int width, const float* const* arrays, int n, int index);
// Continent first, then country, state (an empty cell for "nostates") and location.
void WriteLocationCells(std::ostream& out, bool fixedWidth, int width, const LQRSstring& continent,
                        const LQRSstring& country, const LQRSstring& state, const LQRSstring& location);
// One "," in comma-separated style, count blanks in fixed-width style.
void WriteSpacer(std::ostream& out, bool fixedWidth, int count);

// An index fraction as a whole percentage: the integer part of value x 100 + 0.5, truncated
// toward zero (0.456 gives 46, -0.3 gives -29); NaN gives 0 and values beyond int saturate.
int IndexPercentage(float value);

// Caption of a Compare Locations window: up to 10 characters of each of two species names
// (", " between them; up to 20 of a lone name), then "/ " and up to 20 characters of the
// selection's description; the default text when all three are empty. Cuts never split a
// UTF-8 character.
LQRSstring LocationCaption(const LQRSstring& species1, const LQRSstring& species2, const LQRSstring& selection,
                           const LQRSstring& defaultText);
// Caption of a Match Climates window: up to 15 characters of the target name, "..." when more
// targets follow, " / " and up to 15 characters of the selection's description; the default
// text when both are empty.
LQRSstring TargetCaption(const LQRSstring& target, const LQRSstring& selection, bool more,
                         const LQRSstring& defaultText);

// ScenarioCaption and its mark styles: results/scenariomarks.h.

// Equal after stripping both texts as LQRSstring::Strip does, ignoring ASCII letter case.
bool EqualNoCase(const LQRSstring& a, const LQRSstring& b);
