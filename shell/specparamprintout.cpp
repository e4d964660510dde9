// The species parameter printout and the editor's Print command.
#include "shell/specparamprintout.h"

#include <algorithm>
#include <cstdio>

#include "engine/speciesfile.h"
#include "foundation/datestamp.h"
#include "foundation/filesizes.h"
#include "foundation/regularfile.h"
#include "platform/services.h"
#include "shell/editspecies.h"

namespace {

// Prints one species' data sheet on a single page. CmPrint hands a TSpecParamPrintout to the
// printer, and its PrintPage calls back into the dialog's PrintSpecies, which does the drawing.
// Positions are in twips with y growing upwards, so moving down the page means subtracting. The y
// of the lowest line drawn so far is carried from row to row of parameter groups and then places
// the comment, which PrintWrappedText breaks into lines.
constexpr int kInch = 1440;  // twips
constexpr int kLineStep = 240;
constexpr std::size_t kLineMax = 255;

fw::Font PrintFont(int height, int weight) {
  fw::Font font;
  font.height = height;
  font.weight = weight;
  font.charSet = fw::FontCharSet::Ansi;
  font.pitchAndFamily = fw::FontPitch::Variable | fw::FontFamily::Roman;
  return font;
}

bool IsBreakCharacter(char c) { return c == ' ' || c == '.' || c == ',' || c == ';' || c == '-'; }

// Centred on the page: x = W/2 - w/2, each half truncated toward zero.
void TextOutCentred(fw::DC& dc, int pageWidth, int y, const std::string& text) {
  dc.TextOut(pageWidth / 2 - dc.GetTextExtent(text).cx / 2, y, text);
}

}  // namespace

int PrintWrappedText(fw::DC& dc, const std::string& text, int x, int y, int width, int lineStep) {
  std::string line;
  // Index in line of its latest break character, or npos while it has none.
  std::size_t breakPoint = std::string::npos;
  auto printLine = [&](const std::string& shown) {
    if (!shown.empty()) dc.TextOut(x, y, shown);
    // The parameter y itself is the cursor: it moves down even when nothing is drawn, which keeps
    // empty lines as gaps.
    y -= lineStep;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // text mode reads CR LF as LF
    if (c == '\n') {
      printLine(line);
      line.clear();
      breakPoint = std::string::npos;
      continue;
    }
    line += c;
    if (IsBreakCharacter(c)) breakPoint = line.size() - 1;
    if (line.size() < kLineMax && dc.GetTextExtent(line).cx <= width) continue;
    // With no break character, or one just at the first or last place, the whole line goes out and
    // the next starts empty.
    if (breakPoint == std::string::npos || breakPoint == 0 || breakPoint == line.size() - 1) {
      printLine(line);
      line.clear();
    } else {
      // The break character stays on the printed line. If "one two thr" is too wide, breakPoint is
      // 7: "one two " is printed and "thr" begins the next line.
      printLine(line.substr(0, breakPoint + 1));
      line.erase(0, breakPoint + 1);
    }
    // The break was at the last break character, so the text carried over holds none.
    breakPoint = std::string::npos;
  }
  if (!line.empty()) dc.TextOut(x, y, line);
  return y;
}

TSpecParamPrintout::TSpecParamPrintout(const char* title, TEDDialog* dialog) : fw::Printout(title), dialog(dialog) {}

void TSpecParamPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = maxPage = selFromPage = selToPage = 1;
}

void TSpecParamPrintout::PrintPage(int, fw::DC& dc, const fw::Rect&) { dialog->PrintSpecies(dc, GetPageSize()); }

void TEDDialog::CmPrint() {
  TSpecParamPrintout printout("Species Parameters", this);
  fw::Printer printer;
  printer.Print(this, printout, true);
}

void TEDDialog::PrintSpecies(fw::DC& dc, const fw::Size& pageSize) {
  dc.SaveDC();
  dc.SetMapMode(fw::MapMode::Twips);
  // Needs the twips mode set above. Taking the difference of two converted points cancels any
  // offset of the origin.
  const int W = dc.DPtoLP(fw::Point{pageSize.cx, 0}).x - dc.DPtoLP(fw::Point{0, 0}).x;
  // At 20 twips to the point these heights are 14, 12 and 10 points.
  const fw::Font title = PrintFont(-280, fw::FontWeight::Bold);
  const fw::Font text = PrintFont(-240, fw::FontWeight::Normal);
  const fw::Font small = PrintFont(-200, fw::FontWeight::Normal);
  dc.SetBkMode(fw::BkMode::Transparent);

  dc.SelectFont(title);
  TextOutCentred(dc, W, -kInch, "Parameters: " + species->GetName());
  dc.SelectFont(text);
  TextOutCentred(dc, W, -2160, DateStamp("", fw::Now()));

  int lowest = -2160;
  int rowY = lowest;
  for (int group = 0; group < SPECIES_PARAM_GROUP_COUNT; ++group) {
    dc.SelectFont(text);
    // Two columns: an even group starts a new row, an odd one stands beside it.
    const int x = group % 2 == 0 ? kInch : 4 * kInch;
    // The first headings stand at -2160 - 720 = -2880 and their first parameters 300 lower, at
    // -3180.
    if (group % 2 == 0) rowY = lowest - 720;
    dc.TextOut(x, rowY, GetSpeciesParamGroupName(group));
    dc.SelectFont(small);
    int lineY = rowY - 300;
    const int first = GetSpeciesParamGroupStart(group);
    for (int i = 0; i < GetSpeciesParamGroupSize(group); ++i, lineY -= kLineStep) {
      char value[64];
      std::snprintf(value, sizeof value, "%g", static_cast<double>(species->GetParam(first + i)));
      dc.TextOut(x + 360, lineY, GetSpeciesParamName(first + i));
      dc.TextOut(x + kInch, lineY, value);
    }
    // The loop leaves lineY one step below the last parameter, so the step is added back. Four
    // parameters from -3180 end at -3900 with lineY at -4140. The minimum keeps the longer column
    // of a row, so the next row clears both.
    lowest = std::min(lowest, lineY + kLineStep);
  }

  // The stored comment, not the working copy: unsaved comment edits are not printed.
  std::string comment;
  const std::string path = FindCommentFile(species->GetCommentFile());
  // A comment file that is not found or cannot be read leaves out the heading too.
  if (!path.empty() && ReadRegularFile(path, comment, filesizes::kCommentFileMaxBytes) == FileOpenStatus::Opened) {
    dc.SelectFont(text);
    dc.TextOut(kInch, lowest - 720, "Comment:");
    dc.SelectFont(small);
    // The 3240 is the left indent of 1800 plus a right margin of one inch, 1440.
    PrintWrappedText(dc, comment, 1800, lowest - 720 - 300, W - 3240, kLineStep);
  }
  dc.RestoreObjects();
  // Undoes the SaveDC at the top, so the mapping mode and background mode set here do not outlast
  // the call.
  dc.RestoreDC();
}
