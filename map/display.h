// Display: one loaded map drawn into any device context (window, printer page, metafile),
// fitted to the drawing area, with its legends, the date stamp and a printing title.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "foundation/lqrsstring.h"
#include "map/coordinate.h"
#include "platform/dc.h"

class Map;
class Transformation;

// In a namespace of its own: the windowing headers of Qt declare a global type named Display.
namespace cartix {

// What a display needs of the window that owns it: message boxes, and the client area whose
// right and bottom bound the grey strips beside the map. The map window implements it.
class DisplayOwner {
 public:
  // Message-box flags and the answer of the Yes button, as the window layer numbers them.
  static constexpr unsigned IconExclamation = 0x30;
  static constexpr unsigned IconInformation = 0x40;
  static constexpr unsigned YesNoQuestion = 0x04 | 0x20;
  static constexpr int AnswerYes = 6;

  virtual ~DisplayOwner() = default;
  // Shows a modal message box and answers the button pressed.
  virtual int MessageBox(const std::string& text, const std::string& caption,
                         unsigned flags) = 0;
  virtual fw::Rect ClientRect() const = 0;
};

// The caption of the display's message boxes, and the question after a load error text.
extern const char* const kDisplayCaption;         // "Cartix"
extern const char* const kDisplayIgnoreQuestion;  // "  Do you wish to ignore the file and continue?"

class Display {
 public:
  // Takes the map over (it may be null). The date stamp shows the moment given, by default
  // the moment of construction.
  Display(DisplayOwner* owner, Map* map, std::time_t made = std::time(nullptr));
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The whole drawing, in this order: the check of the map (CheckMap), fitting, symbol size,
  // projecting when dirty, the grey strips (with drawBackground, not while printing), the point
  // layers, the outline layers, the legends (not while zoomed), the date stamp and, when
  // printing, the title.
  void DrawMap(fw::DC& dc, bool drawBackground, fw::Size size, const LQRSstring& title);
  // Whether the map may be drawn. A map that failed to load is reported once (its error text and
  // notes, exclamation icon) and never drawn; a map that loaded with an error text asks once,
  // with the notes that say why, whether to go on without the files that failed, and keeps the
  // answer; a map that loaded with notes only shows them once (information icon) and is drawn.
  // The map window may call it before painting, so that no box opens inside a paint.
  bool CheckMap();

  // The steps of DrawMap.
  void FitToWindow(int width, int height);
  void UpdateSymbolSize();
  void ProjectLayers();
  void DrawBackground(fw::DC& dc);
  void DrawDateStamp(fw::DC& dc);
  void DrawTitle(fw::DC& dc, const LQRSstring& title, int width);

  // Zooms to the rectangle the mouse dragged (p1 down, p2 up); false when the view is already
  // zoomed or the view is projected (no inverse). The caller marks the display dirty.
  bool ZoomTo(const fw::Point& p1, const fw::Point& p2);
  void ResetView();
  bool IsZoomed() const { return zoomed; }
  double ZoomFactor() const { return zoomFactor; }

  // Answers the previous value.
  bool SetPrinting(bool printing);
  bool IsPrinting() const { return printing; }
  void MarkDirty() { dirty = true; }
  bool IsDirty() const { return dirty; }
  // A map is present and loaded.
  bool HasMap() const;
  Map* GetMap() const { return map; }
  // The size the fitted view took at the last fitting; (0, 0) before any.
  fw::Size GetMapSize() const { return fw::Size{usedWidth, usedHeight}; }
  double GetScale() const { return scale; }
  double ViewWest() const { return viewWest; }
  double ViewSouth() const { return viewSouth; }
  double ViewEast() const { return viewEast; }
  double ViewNorth() const { return viewNorth; }
  // The date stamp's text: the 24 characters of the time of construction.
  const char* DateText() const { return dateText; }

  // The data point under a device point (its position in its point file) or -1; the layer's
  // number (from 1) goes to layerNumber.
  int FindPoint(const fw::Point& point, int* layerNumber) const;

  // Forwarders to the transformation.
  fw::Point ProjectPoint(const Coordinate& c) const;
  void ProjectXY(const Coordinate& c, XYPoint& out) const;
  void SetScale(double xOffset, double yOffset, double scale);
  void SetWindow(double west, double east, double north, double south);
  double InverseX(int x, double west) const;
  double InverseY(int y, double north) const;
  int SelectProjection(const LQRSstring& name);
  LQRSstring GetParameterName(int i) const;
  bool SetParameter(const LQRSstring& name, double value);
  LQRSstring GetProjectionName() const;
  bool IsProjected() const;
  void SetDirect(int flag);

 private:
  // The millimetre factor of a device (pixels per millimetre down), 0 when it has no size.
  static int MillimetreFactor(const fw::DC& dc);
  static fw::Font StampFont(int height);

  DisplayOwner* owner;
  Map* map;
  Transformation* transformation = nullptr;
  char dateText[25] = {};
  double scale = 0.0;
  int usedWidth = 0;
  int usedHeight = 0;
  bool zoomed = false;
  double zoomFactor = 1.0;
  double viewWest = 0.0;
  double viewSouth = 0.0;
  double viewEast = 0.0;
  double viewNorth = 0.0;
  bool printing = false;
  bool dirty = true;
  // The check of the map: asked once, its answer kept.
  bool checked = false;
  bool mayDraw = false;
};

}  // namespace cartix
