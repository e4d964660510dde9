// The chart window: letterboxed mapping of the canvas, the chart styles held in the global kit
// only while a chart draws, and the clipboard, metafile and printer outputs.
#include "results/chartwindow.h"

#include "drawing/kgmetafiledc.h"
#include "foundation/datestamp.h"
#include "platform/drawingimage.h"
#include "platform/fwdefs.h"
#include "platform/services.h"
#include "shell/producttexts.h"

namespace {

// Shows a chart laid out on a canvas of fixed logical size and sends the screen, clipboard,
// metafile and printer outputs through one method, DrawChart. That method fits the canvas into the
// area it is given, puts the chart's pens, brushes and fonts into the global theDrawingKit, draws,
// and then puts the kit's former styles back. The pieces of a chart refer to styles by slot
// number, so one layout can be drawn in colour on screen and in black and grey on paper.
const char* const kMetafileFilter = "Metafiles (*.WMF)|*.WMF";
// Below this many device units both ways a chart is not drawn.
constexpr int kSmallestDrawn = 150;

// Sizes are in canvas units, since the fonts are used under DrawChart's mapping, and so they grow
// and shrink with the window.
fw::Font ArialFont(int height, int width, int escapement, int weight) {
  fw::Font f("Arial", height, width, escapement, weight);
  f.orientation = 0;
  f.charSet = fw::FontCharSet::Default;
  return f;
}

}  // namespace

// Finds the largest centred rectangle with the canvas's proportions, where aspect is height over
// width. With aspect 0.75, an area of 800 x 800 gives 800 x 600 at y 100, and an area of 1000 x
// 600 gives 800 x 600 at x 100.
ChartLetterbox LetterboxOf(fw::Size area, float aspect) {
  // In extended precision, every conversion to an integer truncating toward zero: 300 units
  // across a 1000 x 1050 canvas are 314 high, since the single-precision 1.05 is just below it.
  ChartLetterbox box;
  const long double a = aspect;
  int w = area.cx;
  int h = area.cy;
  // h / a is the width the full height would call for; if that exceeds w, the width is the limit.
  if (h / a > w) {
    // Too tall for the canvas: bands above and below.
    box.origin.y = static_cast<int>((h / 2) - (w * a) * 0.5);
    h = static_cast<int>(w * a);
  } else {
    box.origin.x = static_cast<int>((w / 2) - (h / a) * 0.5);
    w = static_cast<int>(h / a);
  }
  box.extent = fw::Size{w, h};
  // One side above the limit is enough: 400 x 120 is drawn, 150 x 150 is not.
  box.drawn = w > kSmallestDrawn || h > kSmallestDrawn;
  return box;
}

// ----- styles -----

namespace chartstyles {

using fw::Color;
using fw::PenStyle;

// Each slot must keep its role in both the screen and printer sets, because the layout is built
// once and only the kit's contents change. Slots outside the list fall back to the kit's default.
fw::Pen ScreenPen(int slot) {
  switch (slot) {
    case 1: return fw::Pen(Color::Black, 2, PenStyle::Solid);
    case 2: return fw::Pen(Color::LtRed, 4, PenStyle::Solid);
    case 3: return fw::Pen(Color::LtBlue, 4, PenStyle::Solid);
    case 4: return fw::Pen(Color::LtGreen, 4, PenStyle::Solid);
    case 5: return fw::Pen(Color::LtYellow, 4, PenStyle::Solid);
    case 6: return fw::Pen(Color::LtRed, 1, PenStyle::Dot);
    case 7: return fw::Pen(Color::LtBlue, 1, PenStyle::Dot);
    case 8: return fw::Pen(Color::Black, 1, PenStyle::Dot);
    default: return KGDrawingKit::DefaultPen();
  }
}

// On paper every line is black and one unit wide; the curves differ by their pattern. The two
// 3 pm humidity lines of the climate chart (pens 6 and 7) are dashed and dash-dot, so that on
// paper they differ from the 9 am lines (pens 2 and 3, solid and dotted).
fw::Pen PrinterPen(int slot) {
  // On paper slots 4 and 6 look alike, as do 5 and 7, and 3 and 8, so curves that must be told
  // apart cannot use both of a pair.
  switch (slot) {
    case 1:
    case 2: return fw::Pen(Color::Black, 1, PenStyle::Solid);
    case 3: return fw::Pen(Color::Black, 1, PenStyle::Dot);
    case 4: return fw::Pen(Color::Black, 1, PenStyle::Dash);
    case 5: return fw::Pen(Color::Black, 1, PenStyle::DashDot);
    case 6: return fw::Pen(Color::Black, 1, PenStyle::Dash);
    case 7: return fw::Pen(Color::Black, 1, PenStyle::DashDot);
    case 8: return fw::Pen(Color::Black, 1, PenStyle::Dot);
    default: return KGDrawingKit::DefaultPen();
  }
}

fw::Brush ScreenBrush(int slot) {
  switch (slot) {
    case 1: return fw::Brush(Color::LtGray);
    case 2: return fw::Brush(Color::LtBlue);
    case 3: return fw::Brush(Color::White);
    case 4: return fw::Brush(Color::LtRed);
    default: return KGDrawingKit::DefaultBrush();
  }
}

// The screen's blue and red fills become light and darker grey, which keeps them distinct without
// colour.
fw::Brush PrinterBrush(int slot) {
  switch (slot) {
    case 1: return fw::Brush(Color::White);
    case 2: return fw::Brush(Color::LtGray);
    case 3: return fw::Brush(Color::White);
    case 4: return fw::Brush(Color::Gray);
    default: return KGDrawingKit::DefaultBrush();
  }
}

fw::Font ScreenFont(int slot) {
  switch (slot) {
    case 1: return ArialFont(40, 15, 0, fw::FontWeight::Normal);
    case 2: return ArialFont(33, 13, 900, fw::FontWeight::Normal);
    case 3: return ArialFont(50, 18, 0, fw::FontWeight::SemiBold);
    case 4: return ArialFont(33, 13, 0, fw::FontWeight::Normal);
    default: return KGDrawingKit::DefaultFont();
  }
}

fw::Font PrinterFont(int slot) {
  // Only slot 4 is smaller on paper, 25 units high instead of 33; the other fonts are shared with
  // the screen.
  if (slot == 4) return ArialFont(25, 10, 0, fw::FontWeight::Normal);
  return ScreenFont(slot);
}

}  // namespace chartstyles

// ----- the window -----

TChartWindow::TChartWindow(int canvasWidth_, int canvasHeight_, fw::MdiClient& parent, const std::string& title,
                           fw::Window* clientWnd, bool shrinkToClient)
    : TAssocMDIChild(parent, title, clientWnd, shrinkToClient),
      canvasWidth(canvasWidth_),
      canvasHeight(canvasHeight_),
      aspect(static_cast<float>(canvasHeight_) / static_cast<float>(canvasWidth_)),
      created(fw::Now()) {
  // The base constructor has already installed a copy of the main window's menu, so the chart's
  // own must be set after it.
  SetMenuDescr(fw::MenuDescr("CHART_MENU", 0, 0, 0, 1, 0, 0));
  OnCommand(CM_CHARTMETAFILE, [this] { CmSaveMetaFile(); });
  OnCommand(CM_CHARTCLIPBOARD, [this] { CmCopyToClipboard(); });
  OnCommand(CM_CHARTPRINT, [this] { CmPrint(); });
}

TChartWindow::~TChartWindow() = default;

void TChartWindow::SetupWindow() {
  TAssocMDIChild::SetupWindow();
  // The outer window takes the canvas's proportions at its current height.
  const fw::Rect window = GetWindowRect();
  const fw::Rect client = Client().GetWindowRect();
  // Window rectangles come in screen coordinates, but a child is moved relative to its MDI client,
  // hence the subtraction.
  fw::Rect r{window.left - client.left, window.top - client.top, 0, window.bottom - client.top};
  // With aspect 0.75, a window 600 high becomes 800 wide. Caption and borders are counted in, so
  // the client area may differ a little in shape; the letterbox takes up the difference.
  r.right = r.left + static_cast<int>((r.bottom - r.top) / aspect);
  MoveWindow(r, false);
}

fw::Size TChartWindow::ClientSize() const {
  const fw::Rect client = GetClientRect();
  return fw::Size{client.Width(), client.Height()};
}

void TChartWindow::Paint(fw::DC& dc, bool, const fw::Rect&) { DrawChart(dc, ClientSize(), nullptr); }

// A non-null printRect only selects the printer styles and the paper layer; its coordinates are
// not used, and size alone decides the scale. Leaving early for a tiny area is harmless to the
// kit, as nothing has been changed yet.
void TChartWindow::DrawChart(fw::DC& dc, fw::Size size, const fw::Rect* printRect) {
  const ChartLetterbox box = LetterboxOf(size, aspect);
  if (!box.drawn) return;
  KGDrawingKit saved(10, 10, 10);
  // As in Windows GDI, the extents count only in a scalable mapping mode, so the mode is set first
  // and put back last. With a 1000-unit canvas on an 800-unit viewport, x 500 lands 400 to the
  // right of the origin.
  const fw::MapMode oldMode = dc.SetMapMode(fw::MapMode::Anisotropic);
  const fw::Point oldViewportOrg = dc.SetViewportOrg(box.origin.x, box.origin.y);
  const fw::Size oldViewportExt = dc.SetViewportExt(box.extent.cx, box.extent.cy);
  const fw::Size oldWindowExt = dc.SetWindowExt(canvasWidth, canvasHeight);
  // The rectangle is in canvas units because the mapping is already in place; it keeps the chart
  // out of the letterbox bands.
  dc.IntersectClipRect(fw::Rect{0, 0, canvasWidth, canvasHeight});
  if (printRect) {
    InstallPrinterStyles(saved);
  } else {
    InstallScreenStyles(saved);
  }
  dc.SetBkMode(fw::BkMode::Transparent);
  // The shared layer goes first, so the screen or paper layer lies on top of it.
  drawing.Draw(dc);
  (printRect ? paperOnly : screenOnly).Draw(dc);
  // This has to follow the last Draw, as the pieces look up their styles while drawing. Without it
  // the chart's styles would stay in the kit for its other users.
  RestoreKitStyles(saved);
  dc.SetViewportOrg(oldViewportOrg.x, oldViewportOrg.y);
  dc.SetWindowExt(oldWindowExt.cx, oldWindowExt.cy);
  dc.SetViewportExt(oldViewportExt.cx, oldViewportExt.cy);
  dc.SetMapMode(oldMode);
}

void TChartWindow::EvSize(int sizeType, const fw::Size& size) {
  TAssocMDIChild::EvSize(sizeType, size);
  // A new size can shift and rescale the whole picture, so repainting just the uncovered strip
  // would not do.
  Invalidate(true);
}

void TChartWindow::AssocClosed() { CloseIfOptionSet(); }

// The range must cover every slot the two install methods write, or a style would be lost for
// good; slot 0 is neither saved nor replaced.
void TChartWindow::SaveKitStyles(KGDrawingKit& saved) { saved.CopySlotsFrom(theDrawingKit, 1, 9); }

void TChartWindow::RestoreKitStyles(KGDrawingKit& saved) { theDrawingKit.CopySlotsFrom(saved, 1, 9); }

void TChartWindow::InstallScreenStyles(KGDrawingKit& saved) {
  SaveKitStyles(saved);
  using namespace chartstyles;
  // The kit receives newly allocated objects, and no pointer to them is kept or deleted here.
  for (int i = 1; i <= PenSlots; ++i) theDrawingKit.SetPen(new fw::Pen(ScreenPen(i)), i);
  for (int i = 1; i <= BrushSlots; ++i) theDrawingKit.SetBrush(new fw::Brush(ScreenBrush(i)), i);
  for (int i = 1; i <= FontSlots; ++i) theDrawingKit.SetFont(new fw::Font(ScreenFont(i)), i);
}

void TChartWindow::InstallPrinterStyles(KGDrawingKit& saved) {
  SaveKitStyles(saved);
  using namespace chartstyles;
  for (int i = 1; i <= PenSlots; ++i) theDrawingKit.SetPen(new fw::Pen(PrinterPen(i)), i);
  for (int i = 1; i <= BrushSlots; ++i) theDrawingKit.SetBrush(new fw::Brush(PrinterBrush(i)), i);
  for (int i = 1; i <= FontSlots; ++i) theDrawingKit.SetFont(new fw::Font(PrinterFont(i)), i);
}

// The time was taken when the window was constructed, so a later printout still bears the chart's
// own date.
std::string TChartWindow::CreatedText() const { return DateStamp("", created); }

// ----- pieces of the layouts -----

KGDrawing* chartgeometry::TickGroup(int x1, int x2, const std::vector<int>& heights,
                                    const std::vector<const char*>& labels, int labelX, int align) {
  auto* group = new KGDrawing;
  for (int y : heights) group->Add(new KGLine(x1, y, x2, y, 0));
  // The shorter list ends the loop, so ticks may go without labels and surplus labels are dropped.
  for (std::size_t i = 0; i < labels.size() && i < heights.size(); ++i)
    group->Add(new KGText(labels[i], labelX, heights[i], 1, align, false));
  return group;
}

KGDrawing* chartgeometry::MonthGroup(int left, float month, const char* const letters[12]) {
  auto* group = new KGDrawing;
  // The 0.5 puts tick and letter in the middle of each month; the ticks end at 924 and the letters
  // begin right below at 925.
  for (int p = 0; p < 12; ++p) group->Add(new KGLine(At(left, p + 0.5, month), 917, At(left, p + 0.5, month), 924, 0));
  for (int p = 0; p < 12; ++p) group->Add(new KGText(letters[p], At(left, p + 0.5, month), 925, 1, kCentreTop, false));
  return group;
}

void TChartWindow::AddPlotFrame(int left, int stripTop, int top, int right, int bottom) {
  drawing.Add(new KGRect(left, top, right, bottom, 1, 1));
  // The strip reaches one unit into the plot box, so that no gap shows between the two.
  drawing.Add(new KGRect(left, stripTop, right, top + 1, 1, 3));
}

void TChartWindow::AddFooter(int x, int y) {
  drawing.Add(new KGText(CreatedText().c_str(), x, y, 4, chartgeometry::kRightTop, false));
}

// h is the height of one tenth of the plot. Rainfall grows downward from 0.5, one tenth per 100
// mm, or per 1200 mm when yearlyRain is set; the index loses 20 % per tenth, so 7.5 stands for 50
// %.
void TChartWindow::AddClimateIndexAxes(int L, int T, int W, float h, int leftGap, int rightGap, bool yearlyRain) {
  using namespace chartgeometry;
  // Rainfall at 0.5 to 3.5 tenths, the index from 100 % at 5 tenths to 0 at the bottom.
  std::vector<int> leftHeights;
  for (double k : {0.5, 1.5, 2.5, 3.5, 5.0, 7.5, 10.0}) leftHeights.push_back(At(T, k, h));
  // The lists pair with leftHeights by position, so all three must change together. Only the
  // labels differ between the scales; the rainfall data must be plotted to suit the one chosen.
  const std::vector<const char*> weekly = {"0", "100", "200", "300", "100", "50", "0"};
  const std::vector<const char*> yearly = {"0", "1200", "2400", "3600", "100", "50", "0"};
  KGDrawing* left = TickGroup(L - 3, L + 3, leftHeights, yearlyRain ? yearly : weekly, L - leftGap, kRightMiddle);
  const int leftTitleX = static_cast<int>(L - W * 0.09);
  // Each title sits at the middle of its scale: 2 lies halfway from 0.5 to 3.5, and 7.5 halfway
  // from 5 to 10.
  left->Add(new KGText("Rainfall (mm)", leftTitleX, At(T, 2, h), 2, kRightMiddle, true));
  left->Add(new KGText("Index Value (%)", leftTitleX, At(T, 7.5, h), 2, kRightMiddle, true));
  drawing.Add(left);
  // Temperature 40 °C down to 0 °C; the products in extended precision give 127, not 128.
  std::vector<int> rightHeights;
  // Each 10 degrees takes 0.7 tenths: 40 is at 0.5, 20 at 1.9 and 0 at 3.3.
  for (double k : {0.5, 1.2, 1.9, 2.6, 3.3}) rightHeights.push_back(At(T, k, h));
  KGDrawing* right =
      TickGroup(L + W - 3, L + W + 3, rightHeights, {"40", "30", "20", "10", "0"}, L + W + rightGap, kLeftMiddle);
  right->Add(new KGText("Av. Temperature (°C)", static_cast<int>(L + W * 1.06), At(T, 1.9, h), 2, kLeftMiddle, true));
  drawing.Add(right);
  // The upper line marks zero rainfall and 40 °C together; the one at 4 parts the climate scales
  // from the index scale below.
  drawing.Add(new KGLine(L, At(T, 0.5, h), L + W, At(T, 0.5, h), 1));
  drawing.Add(new KGLine(L, At(T, 4, h), L + W, At(T, 4, h), 1));
}

// ----- outputs -----

void TChartWindow::CmCopyToClipboard() {
  const fw::Size size = ClientSize();
  // The lambda refers to the local size, so it must run before this method returns.
  fw::CopyDrawingToClipboard(size, fw::Color::White, [&](fw::DC& dc) { DrawChart(dc, size, nullptr); });
}

void TChartWindow::CmSaveMetaFile() {
  fw::FileDialogRequest request;
  request.filter = kMetafileFilter;
  request.defaultExtension = "wmf";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  // Cancelling the dialog ends the command with nothing written.
  if (!fw::GetServices().fileDialog->Save(this, request)) return;
  WriteMetaFile(request.fileName);
}

bool TChartWindow::WriteMetaFile(const std::string& fileName) {
  const fw::Size size = ClientSize();
  KGMetaFileDC dc(fileName, size.cx, size.cy);
  DrawChart(dc, size, nullptr);
  // Close comes after all drawing and tells whether the file was written; on failure Error
  // supplies the reason shown to the user.
  if (dc.Close()) return true;
  // Nothing was written; the user learns why and the program goes on.
  fw::MessageBox(this, "The metafile " + fileName + " could not be written.\n" + dc.Error(), vdwin::kProductName,
                 fw::MB_ICONSTOP | fw::MB_OK);
  return false;
}

void TChartWindow::CmPrint() {
  // The printout keeps a plain pointer to this window and lives only for the length of this call.
  TChartPrintout printout(GetCaption(), this);
  fw::Printer printer;
  printer.Print(this, printout, true);
}

// ----- the printout -----

TChartPrintout::TChartPrintout(const std::string& title, TChartWindow* chart_) : fw::Printout(title), chart(chart_) {}

// One page and no range to choose; the printers of the window layer print the range from its
// first page, so it is page 1 to 1.
void TChartPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = maxPage = selFromPage = selToPage = 1;
}

bool TChartPrintout::HasPage(int page) { return page == 1; }

void TChartPrintout::PrintPage(int, fw::DC& dc, const fw::Rect& pageRect) {
  // The chart is fitted to the page with its proportions kept, and the address of pageRect is what
  // switches DrawChart to paper styles.
  chart->DrawChart(dc, GetPageSize(), &pageRect);
}
