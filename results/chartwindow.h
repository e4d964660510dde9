// TChartWindow: the result window that shows one chart, a retained drawing laid out once on a
// fixed logical canvas and mapped into the client area, a bitmap, a metafile or a printed page.
#pragma once

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "drawing/kgdrawingkit.h"
#include "drawing/kggraphic.h"
#include "platform/printing.h"
#include "results/assocmdichild.h"

// Command ids of the chart menu, and the frame's Print item that reaches the active child.
constexpr int CM_CHARTMETAFILE = 861;
constexpr int CM_CHARTCLIPBOARD = 862;
constexpr int CM_CHARTPRINT = 805;

// Where the canvas goes in a device area of size: centred with its aspect (height / width)
// kept, bands left blank on two sides. drawn is false when the canvas would be at most 150
// device units both ways, too small to show anything.
struct ChartLetterbox {
  fw::Point origin;
  fw::Size extent;
  bool drawn = false;
};
ChartLetterbox LetterboxOf(fw::Size area, float aspect);

// The style slots of the charts, for the screen (and the clipboard and metafile) and for paper.
namespace chartstyles {
constexpr int PenSlots = 8;    // pens 1 to 8
constexpr int BrushSlots = 4;  // brushes 1 to 4
constexpr int FontSlots = 4;   // fonts 1 to 4
fw::Pen ScreenPen(int slot);
fw::Pen PrinterPen(int slot);
fw::Brush ScreenBrush(int slot);
fw::Brush PrinterBrush(int slot);
fw::Font ScreenFont(int slot);
fw::Font PrinterFont(int slot);
}  // namespace chartstyles

class TChartWindow : public TAssocMDIChild {
 public:
  TChartWindow(int canvasWidth, int canvasHeight, fw::MdiClient& parent, const std::string& title,
               fw::Window* clientWnd = nullptr, bool shrinkToClient = false);
  ~TChartWindow() override;

  // The framework's set-up, then the window takes the canvas's proportions at its height.
  void SetupWindow() override;
  void Paint(fw::DC& dc, bool erase, const fw::Rect& rect) override;
  // Draws the chart into dc over a device area of size from the device origin; printRect is
  // the page rectangle when printing (the paper styles), null otherwise.
  virtual void DrawChart(fw::DC& dc, fw::Size size, const fw::Rect* printRect);
  void EvSize(int sizeType, const fw::Size& size) override;
  // Closes the window when the option to close with the control dialog is on.
  void AssocClosed() override;

  void CmCopyToClipboard();
  void CmSaveMetaFile();
  void CmPrint();
  // The metafile of the chart at the client area's size; false after the stop-icon box that
  // names the file when it could not be written.
  bool WriteMetaFile(const std::string& fileName);

  const KGDrawing& GetDrawing() const { return drawing; }
  int GetCanvasWidth() const { return canvasWidth; }
  int GetCanvasHeight() const { return canvasHeight; }
  float GetAspect() const { return aspect; }
  std::time_t GetCreated() const { return created; }
  // The client area's size.
  fw::Size ClientSize() const;

 protected:
  // Each first saves the global kit's slots 1 to 9 into saved, then installs its set.
  void InstallScreenStyles(KGDrawingKit& saved);
  void InstallPrinterStyles(KGDrawingKit& saved);
  void SaveKitStyles(KGDrawingKit& saved);
  void RestoreKitStyles(KGDrawingKit& saved);
  // The footer's text: the time the window was made, to the minute.
  std::string CreatedText() const;
  // Pieces of the fixed layouts: the plot area (pen 1, brush 1) under the strip from stripTop
  // to its top (brush 3); the footer right-aligned at (x, y); and the axes the Compare
  // Locations and Compare Years graphs share (rainfall and index on the left, temperature on
  // the right, with the lines at the top of the bars and between the panels), their labels
  // leftGap and rightGap units off the plot.
  void AddPlotFrame(int left, int stripTop, int top, int right, int bottom);
  void AddFooter(int x, int y);
  void AddClimateIndexAxes(int left, int top, int width, float tenth, int leftGap, int rightGap, bool yearlyRain);

  KGDrawing drawing;
  // Drawn after drawing, only on the screen (and the clipboard and metafile) or only on paper:
  // a key whose lines differ between the two sets of styles.
  KGDrawing screenOnly;
  KGDrawing paperOnly;
  int canvasWidth;
  int canvasHeight;
  float aspect;
  std::time_t created;
};

// The one-page printout of a chart window.
class TChartPrintout : public fw::Printout {
 public:
  TChartPrintout(const std::string& title, TChartWindow* chart);
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  bool HasPage(int page) override;
  void PrintPage(int page, fw::DC& dc, const fw::Rect& pageRect) override;

 private:
  TChartWindow* chart;
};

// The heights of the charts' scales.
namespace chartgeometry {
constexpr int kCentreTop = KGText::AlignCentre | KGText::AlignTop;
constexpr int kRightMiddle = KGText::AlignRight | KGText::AlignMiddle;
constexpr int kLeftMiddle = KGText::AlignLeft | KGText::AlignMiddle;
constexpr int kRightTop = KGText::AlignRight | KGText::AlignTop;
constexpr int kLeftTop = KGText::AlignLeft | KGText::AlignTop;

// A group of ticks from x1 to x2 (pen 0) at the heights, then their labels at labelX (font 1).
KGDrawing* TickGroup(int x1, int x2, const std::vector<int>& heights, const std::vector<const char*>& labels,
                     int labelX, int align);
// The months under a plot from left, month units wide: a tick at each centre, then the letters.
KGDrawing* MonthGroup(int left, float month, const char* const letters[12]);
// The farthest a coordinate goes from the canvas's origin: the 16-bit range of a metafile's
// coordinates, far outside every chart's canvas.
constexpr int kFarthest = 32767;
// A position on the canvas as a coordinate, truncated toward zero. A position beyond the range (an
// infinite one included) is held at its end, and one that is not a number goes to the range's
// least end, off every canvas.
inline int Coordinate(long double at) {
  if (!(at >= -kFarthest)) return -kFarthest;
  if (at > kFarthest) return kFarthest;
  return static_cast<int>(at);
}
// Whether a rainfall or temperature is drawn: one that is no number or infinite (a stored
// scenario can warm a winter past what a float holds) has no bar or point, and a line through it
// breaks there, rather than running to the canvas's edge through the title.
inline bool ClimateDrawn(float value) { return std::isfinite(value); }
// A coordinate: base + factor × unit, the product in extended precision.
inline int At(double base, double factor, float unit) {
  return Coordinate(static_cast<long double>(base) + static_cast<long double>(factor) * unit);
}
}  // namespace chartgeometry
