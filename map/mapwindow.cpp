// The map window: rubber-band zoom, point identification, printing with a title prompt,
// projection prompts, metafile and clipboard output of one map.
#include "map/mapwindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "drawing/kgmetafiledc.h"
#include "foundation/lqrsini.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "map/map.h"
#include "map/projection.h"
#include "platform/fwdefs.h"
#include "platform/inputdialog.h"
#include "platform/services.h"

// Passes mouse, menu and paint events of a window to one owned cartix::Display and turns its
// answers into repaints and messages to the parent window. In zoom mode the button-down and the
// mouse moves set two corners, the paint draws the band over the map, and the button-up hands the
// corners to the display. Screen, metafile and printer output share one paint path, which draws
// nothing on the screen until SetupWindow has had the map checked. The display stays null when no
// home directory is found, so the operations test for it.
const char* const kMapIniName = "LQRSMAP.INI";

namespace {

const char* const kNoMapIni = "Could not read 'LQRSMAP.INI' file";
const char* const kTitleCaption = "What is this?";
const char* const kTitlePrompt = "Enter the title for the map:";
const char* const kParameterCaption = "Projection Parameter";
const char* const kPrintoutTitle = "Cartix Map";
const char* const kMetafileFilter = "Metafiles (*.WMF)|*.WMF";
constexpr double kRadiansOfOneDegree = 0.017453292519943295;
// What an unanswered parameter prompt gives the projection.
constexpr double kNoParameter = -100.0;

// A function-local static is built at its first use, so the override can be set at any time; an
// empty string means that none is set.
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  return QCoreApplication::applicationDirPath().toStdString();
}

}  // namespace

// ----- MapDisplay -----

int MapDisplay::Owner::MessageBox(const std::string& text, const std::string& caption,
                                  unsigned flags) {
  return fw::MessageBox(window, text, caption, flags);
}

fw::Rect MapDisplay::Owner::ClientRect() const {
  return window ? window->GetClientRect() : fw::Rect{};
}

MapDisplay::MapDisplay(const LQRSstring& mapFile, const LQRSstring& homeDir, MapWindow* window_)
    : window(window_), owner(window_) {
  // ReadHomeDir fills in an empty directory, so it gets a copy. When it fails, display stays null
  // and the window opens without a map.
  LQRSstring home = homeDir;
  if (ReadHomeDir(home, window)) {
    display = new cartix::Display(&owner, new Map(mapFile, home));
  }
}

// The display was given a pointer to owner. This body runs before the members are destroyed, so
// the owner still exists while the display is deleted.
MapDisplay::~MapDisplay() { delete display; }

void MapDisplay::SetProgramFolder(const std::string& folder) { ProgramFolderOverride() = folder; }

bool MapDisplay::ReadHomeDir(LQRSstring& homeDir, fw::Window* owningWindow) {
  if (homeDir.empty()) {
    const std::string name = JoinPath(ProgramFolder(), kMapIniName);
    // An empty result falls back to the joined name, so the reader gets a path either way.
    const std::string found = FindStoredFile(name);
    LQRSini ini(found.empty() ? name : found, ",");
    homeDir = ini.GetField("Directories", "HomeDir", 0);
    // Reading never changes the file.
    ini.DiscardChanges();
  }
  if (homeDir.empty()) {
    fw::MessageBox(owningWindow, kNoMapIni, cartix::kDisplayCaption, fw::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

fw::Rect MapDisplay::BandRect() const {
  // Dragging up or to the left puts the end before the start: from (50, 40) to (10, 90) the band
  // is left 10, top 40, right 50, bottom 90.
  return fw::Rect{std::min(dragStart.x, dragEnd.x), std::min(dragStart.y, dragEnd.y),
                  std::max(dragStart.x, dragEnd.x), std::max(dragStart.y, dragEnd.y)};
}

// The band is drawn over the screen drawing at each paint; moving it repaints the window.
void MapDisplay::DrawBand(fw::DC& dc) const {
  if (!dragging) return;
  const fw::Rect band = BandRect();
  const fw::Pen oldPen = dc.SelectPen(fw::Pen(fw::Color::Black, 1, fw::PenStyle::Dot));
  // The null brush keeps the map visible inside the outline.
  const fw::Brush oldBrush = dc.SelectBrush(fw::Brush::Null());
  // With exclusive right and bottom edges, as GDI has them, the added 1 puts the outline on the
  // corner pixel itself.
  dc.Rectangle(band.left, band.top, band.right + 1, band.bottom + 1);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// In zoom mode a press starts the band, otherwise it looks up the point under it. The window posts
// the answer unchanged, so Changed (-1) reaches the parent as "no point".
int MapDisplay::LButtonDown(const fw::Point& point, int dragCursor) {
  if (!HasMap()) return Changed;
  if (zoomMode) {
    window->SetCursorResource(dragCursor);
    if (!dragging) {
      dragStart = dragEnd = point;
      dragging = true;
    } else {
      // The button-up was lost: the band's moving corner follows this press.
      dragEnd = point;
    }
    window->Invalidate(false);
    return Changed;
  }
  // A left click on a zoomed map looks up no point; Identify, which serves the right button, has
  // no such test.
  if (display->IsZoomed()) return Changed;
  return display->FindPoint(point, nullptr);
}

void MapDisplay::MouseMove(const fw::Point& point) {
  if (!dragging || !zoomMode) return;
  dragEnd = point;
  window->Invalidate(false);
}

// Ends zoom mode whatever comes of the band, so each zoom command allows one attempt. The caller
// posts an answer of 0 or more as a point index, repaints on Changed and does neither on Nothing.
int MapDisplay::LButtonUp(int savedCursor) {
  if (!zoomMode) return Nothing;
  window->SetCursorResource(savedCursor);
  zoomMode = false;
  // The old state is kept for the tests below, while dragging itself is cleared before the
  // repaint, in which DrawBand would otherwise show the band again.
  const bool hadBand = dragging;
  dragging = false;
  if (!hadBand) return Nothing;
  window->Invalidate(false);  // the band goes
  // Press and release on the same pixel count as a click, which looks up the point there unless
  // the map is zoomed.
  if (dragStart == dragEnd) {
    if (display->IsZoomed()) return Nothing;
    return display->FindPoint(dragStart, nullptr);
  }
  // A band without width or height encloses no area: (10, 20) to (10, 80) ends the zoom with the
  // view unchanged.
  if (dragStart.x == dragEnd.x || dragStart.y == dragEnd.y) return Nothing;
  if (display->ZoomTo(dragStart, dragEnd)) {
    display->MarkDirty();
    return Changed;
  }
  return Nothing;
}

bool MapDisplay::Identify(const fw::Point& point, int* index, int* layerNumber) {
  if (!HasMap()) return false;
  *index = display->FindPoint(point, layerNumber);
  // True says that a map was searched; whether a point was hit is for *index to tell.
  return true;
}

void MapDisplay::CheckMap() {
  checked = true;
  if (display) display->CheckMap();
}

void MapDisplay::Paint(fw::DC& dc, bool printing, const fw::Size* size) {
  if (!display) return;
  // A paint must not open a box: the map is checked before the first screen paint.
  if (!printing && !checked) return;
  // SetPrinting returns the state it replaces. If the window is painted while a printout is in
  // progress, for instance behind the title box, the nested call finds true here, draws nothing
  // and puts true back.
  const bool previous = display->SetPrinting(printing);
  if (!previous) {
    char title[40] = {};
    if (printing) {
      display->MarkDirty();
      fw::InputDialog dialog(window, kTitleCaption, kTitlePrompt, title, sizeof title);
      // Cancelling the box does not cancel the printing; the map is drawn with an empty title.
      if (dialog.Execute() != fw::IDOK) title[0] = '\0';
    }
    display->DrawMap(dc, !printing, size ? *size : fw::Size{}, LQRSstring(title));
    // Page and window differ in size, so the drawing is marked dirty after the printing as well as
    // before it.
    if (printing) display->MarkDirty();
  }
  display->SetPrinting(previous);
}

void MapDisplay::SetProjection(const LQRSstring& name) {
  if (!display) return;
  const int count = display->SelectProjection(name);
  // Each parameter is asked for and set in turn under its own name. The drawing is marked dirty
  // after the loop, when all of them are in place.
  for (int i = 0; i < count; ++i) {
    const LQRSstring parameter = display->GetParameterName(i);
    const double value = AskParameter(parameter);
    display->SetParameter(parameter, value);
  }
  display->MarkDirty();
}

double MapDisplay::AskParameter(const LQRSstring& parameterName) {
  char text[16] = {};
  fw::InputDialog dialog(window, kParameterCaption, "Enter " + parameterName, text, sizeof text);
  if (dialog.Execute() != fw::IDOK) return kNoParameter;
  // The typed degrees become radians: 45 gives about 0.785. The value for a cancelled box is
  // returned above without this conversion.
  return ParseLeadingDouble(text) * kRadiansOfOneDegree;
}

LQRSstring MapDisplay::GetProjectionName() const {
  return display ? display->GetProjectionName() : LQRSstring();
}

bool MapDisplay::BeginZoom() {
  // A zoomed map has to be unzoomed before the next zoom. Calling this again while zoom mode is on
  // succeeds and changes nothing.
  if (!display || display->IsZoomed()) return false;
  zoomMode = true;
  return true;
}

bool MapDisplay::Unzoom() {
  if (!display || !display->IsZoomed()) return false;
  display->ResetView();
  // Dropping the mode and the band here makes a later button-up return Nothing at its first test.
  zoomMode = false;
  dragging = false;
  display->MarkDirty();
  return true;
}

// ----- MapWindow -----

MapWindow::MapWindow(const char* mapFile, fw::Window* parent, const char* title, const char* homeDir)
    : fw::Window(parent, title ? title : "") {
  savedCursor = cursorResource;
  mapDisplay = new MapDisplay(LQRSstring(mapFile), LQRSstring(homeDir), this);
  OnCommand(CM_MAPZOOM, [this] { CmZoom(); });
  OnCommand(CM_MAPUNZOOM, [this] { CmUnzoom(); });
  OnCommand(CM_MAPMETAFILE, [this] { CmWriteMetafile(); });
  OnCommand(CM_MAPPRINT, [this] { CmPrint(); });
  OnCommand(CM_MAPCOPY, [this] { CmCopy(); });
  OnCommand(CM_MAPDIRECT, [this] { CmDirect(); });
  OnCommand(CM_MAPNORMALMERCATOR, [this] { CmNormalMercator(); });
  OnCommand(CM_MAPOBLIQUESTEREOGRAPHIC, [this] { CmObliqueStereographic(); });
}

MapWindow::~MapWindow() { delete mapDisplay; }

void MapWindow::SetupWindow() {
  fw::Window::SetupWindow();
  // The questions about a damaged map come here, before the first paint.
  mapDisplay->CheckMap();
}

void MapWindow::Paint(fw::DC& dc, bool, const fw::Rect&) {
  const fw::Rect client = GetClientRect();
  // The size is that of the whole client area, not of the part to be repainted. The band is drawn
  // after the map so that it lies on top.
  const fw::Size size{client.Width(), client.Height()};
  PaintMap(dc, false, &size);
  mapDisplay->DrawBand(dc);
}

void MapWindow::PaintMap(fw::DC& dc, bool printing, const fw::Size* size) {
  mapDisplay->Paint(dc, printing, size);
}

void MapWindow::EvSize(int sizeType, const fw::Size& size) {
  // An empty size, as a minimised window reports it, leaves the drawing as it is.
  if (size.cx > 0 && size.cy > 0) {
    mapDisplay->MarkDirty();
    Invalidate(true);
  }
  fw::Window::EvSize(sizeType, size);
}

void MapWindow::PostToParent(std::uint32_t message, int index) {
  if (!Parent()) return;
  // Widening through a signed type keeps the sign: -1 becomes all one bits, and a receiver that
  // casts wParam back to int reads -1 again.
  Parent()->PostMessage(message, static_cast<fw::WParam>(static_cast<std::intptr_t>(index)), 0);
}

void MapWindow::EvLButtonDown(unsigned, const fw::Point& point) {
  PostToParent(UM_MAPCLICK, mapDisplay->LButtonDown(point, fw::IDC_SIZE));
}

void MapWindow::EvRButtonDown(unsigned, const fw::Point& point) {
  int index = -1;
  int layer = 0;
  // The menu message goes out whenever there is a map, so the parent must be ready for an index of
  // -1.
  if (mapDisplay->Identify(point, &index, &layer)) PostToParent(UM_MAPMENU, index);
}

void MapWindow::EvMouseMove(unsigned, const fw::Point& point) { mapDisplay->MouseMove(point); }

void MapWindow::EvLButtonUp(unsigned, const fw::Point&) {
  const int r = mapDisplay->LButtonUp(savedCursor);
  if (r >= 0) {
    PostToParent(UM_MAPCLICK, r);
  } else if (r == MapDisplay::Changed) {
    Invalidate(true);
  }
}

void MapWindow::SetCursorResource(int id) {
  // The id is stored before the widget is looked for, so CmZoom can save and restore the right
  // cursor even while no widget exists.
  cursorResource = id;
  QWidget* widget = GetWidget();
  if (!widget) return;
  if (id == kZoomCursor) {
    widget->setCursor(QCursor(Qt::CrossCursor));
  } else {
    SetWindowCursor(id == 0 ? fw::IDC_ARROW : id);
  }
}

void MapWindow::CmZoom() {
  // Zoom mode already on keeps the cursor saved when it began, so the button-up restores it.
  const bool alreadyOn = mapDisplay->InZoomMode();
  if (!mapDisplay->BeginZoom()) return;
  if (!alreadyOn) savedCursor = cursorResource;
  SetCursorResource(kZoomCursor);
}

void MapWindow::CmUnzoom() {
  if (!mapDisplay->Unzoom()) return;
  SetCursorResource(savedCursor);
  Invalidate(true);
}

void MapWindow::SwitchProjection(const char* name) {
  mapDisplay->SetProjection(LQRSstring(name));
  Invalidate(true);
}

void MapWindow::CmDirect() { SwitchProjection(kDirectViewName); }
void MapWindow::CmNormalMercator() { SwitchProjection("NormalMercator"); }
void MapWindow::CmObliqueStereographic() { SwitchProjection("Oblique Stereographic"); }
void MapWindow::CmLambert() { SwitchProjection("Lambert's Conformal Conic"); }

void MapWindow::CmPrint() {
  fw::Printer printer;
  Print(printer);
}

void MapWindow::Print(fw::Printer& printer) {
  TWindowPrintout printout(kPrintoutTitle, this);
  printer.Print(this, printout, true);
}

void MapWindow::CmWriteMetafile() {
  fw::FileDialogRequest request;
  request.filter = kMetafileFilter;
  request.initialDirectory = ".";
  request.defaultExtension = "wmf";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  if (!fw::GetServices().fileDialog->Save(this, request)) return;
  WriteMetafile(request.fileName.c_str());
}

bool MapWindow::WriteMetafile(const char* fileName) {
  // The header takes the map's own size while the drawing uses the client size. Passing false for
  // printing keeps the title prompt away.
  const fw::Size header = mapDisplay->GetMapSize();
  KGMetaFileDC dc(fileName, header.cx, header.cy);
  const fw::Rect client = GetClientRect();
  const fw::Size size{client.Width(), client.Height()};
  PaintMap(dc, false, &size);
  if (dc.Close()) return true;
  // A file that cannot be written is told, not taken for written.
  fw::MessageBox(this, "Could not write the metafile " + std::string(fileName ? fileName : "") +
                           ".\n" + dc.Error(),
                 cartix::kDisplayCaption, fw::MB_ICONEXCLAMATION);
  return false;
}

void MapWindow::CmCopy() {
  QWidget* widget = GetWidget();
  if (!widget) return;
  // The clipboard gets a bitmap of the window as Qt renders it, not a metafile, so its resolution
  // is that of the window.
  fw::GetServices().clipboard->SetImage(widget->grab().toImage());
}

// ----- TWindowPrintout -----

TWindowPrintout::TWindowPrintout(const char* title, MapWindow* window)
    : fw::Printout(title), mapWindow(window) {}

// One page and no range to choose; the printers of the window layer print the pages from the
// first page they are given, so the range starts at page 1.
void TWindowPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = maxPage = selFromPage = selToPage = 1;
}

bool TWindowPrintout::HasPage(int page) { return page == 1; }

void TWindowPrintout::PrintPage(int, fw::DC& dc, const fw::Rect& pageRect) {
  const fw::Size page{pageRect.Width(), pageRect.Height()};
  fw::MapMode oldMode = fw::MapMode::Text;
  fw::Size oldWindowExt, oldViewportExt;
  fw::Point oldViewportOrg;
  if (scaleToPage) {
    oldMode = dc.SetMapMode(fw::MapMode::Isotropic);
    // In isotropic mode GDI wants the window extent set before the viewport extent, which it then
    // adjusts. Equal extents make one logical unit one device unit.
    oldWindowExt = dc.SetWindowExt(page.cx, page.cy);
    oldViewportOrg = dc.SetViewportOrg(0, 0);
    oldViewportExt = dc.SetViewportExt(page.cx, page.cy);
  }
  mapWindow->PaintMap(dc, true, &page);
  if (scaleToPage) {
    // The extents go back while the mode is still isotropic, because GDI ignores them in text
    // mode; the old mode therefore comes last.
    dc.SetWindowExt(oldWindowExt.cx, oldWindowExt.cy);
    dc.SetViewportOrg(oldViewportOrg.x, oldViewportOrg.y);
    dc.SetViewportExt(oldViewportExt.cx, oldViewportExt.cy);
    dc.SetMapMode(oldMode);
  }
  // Screen paints during the printing drew nothing, so the window is painted anew.
  mapWindow->Invalidate(true);
}
