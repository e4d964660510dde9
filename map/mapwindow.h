// The map window: MapDisplay (mouse zoom, point identification, the title and projection
// prompts around one cartix::Display), MapWindow (the window that shows, prints, copies and
// writes the map) and TWindowPrintout (its one-page printout).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/lqrsstring.h"
#include "map/display.h"
#include "platform/printing.h"
#include "platform/window.h"

class MapWindow;

// Posted to the map window's parent; wParam holds the point index as a signed int (-1: none).
constexpr std::uint32_t UM_MAPCLICK = 0x4C8;  // WM_USER + 200
constexpr std::uint32_t UM_MAPMENU = 0x4C9;   // WM_USER + 201

// Command ids of the map window.
constexpr int CM_MAPPRINT = 101;
constexpr int CM_MAPZOOM = 103;
constexpr int CM_MAPUNZOOM = 104;
constexpr int CM_MAPMETAFILE = 105;
constexpr int CM_MAPCOPY = 106;
constexpr int CM_MAPDIRECT = 110;
constexpr int CM_MAPNORMALMERCATOR = 111;
constexpr int CM_MAPOBLIQUESTEREOGRAPHIC = 112;

// The cursor resource shown while zoom mode waits for the button-down.
constexpr int kZoomCursor = 102;

// The name of the file that names the map home directory, looked for in the program's folder.
extern const char* const kMapIniName;  // "LQRSMAP.INI"

class MapDisplay {
 public:
  // Answers of the mouse operations besides a point index.
  static constexpr int Nothing = -2;
  static constexpr int Changed = -1;

  MapDisplay(const LQRSstring& mapFile, const LQRSstring& homeDir, MapWindow* window);
  ~MapDisplay();
  MapDisplay(const MapDisplay&) = delete;
  MapDisplay& operator=(const MapDisplay&) = delete;

  // An empty homeDir is taken from key HomeDir of section Directories of LQRSMAP.INI in the
  // program's folder; false (after a message) when there is still none.
  bool ReadHomeDir(LQRSstring& homeDir, fw::Window* window);
  // Where LQRSMAP.INI is looked for; the program's own folder unless set (tests set it).
  static void SetProgramFolder(const std::string& folder);

  int LButtonDown(const fw::Point& point, int dragCursor);
  void MouseMove(const fw::Point& point);
  int LButtonUp(int savedCursor);
  bool Identify(const fw::Point& point, int* index, int* layerNumber);

  // Draws the map; with printing the title is asked for first. A screen paint during a printed
  // drawing draws nothing, and a screen paint never opens a box: the map is checked by CheckMap
  // before the first paint.
  void Paint(fw::DC& dc, bool printing, const fw::Size* size);
  // The display's check of a damaged map (its boxes), done once outside painting.
  void CheckMap();
  // The rubber band over the screen drawing, while one is in progress.
  void DrawBand(fw::DC& dc) const;

  void SetProjection(const LQRSstring& name);
  double AskParameter(const LQRSstring& parameterName);
  LQRSstring GetProjectionName() const;

  bool BeginZoom();
  bool Unzoom();
  bool InZoomMode() const { return zoomMode; }
  bool IsDragging() const { return dragging; }
  // The normalised rectangle of the band.
  fw::Rect BandRect() const;

  bool HasMap() const { return display && display->HasMap(); }
  fw::Size GetMapSize() const { return display ? display->GetMapSize() : fw::Size{}; }
  void MarkDirty() {
    if (display) display->MarkDirty();
  }
  bool IsZoomed() const { return display && display->IsZoomed(); }
  bool IsProjected() const { return display && display->IsProjected(); }
  void SetDirect(int flag) {
    if (display) display->SetDirect(flag);
  }
  cartix::Display* GetDisplay() const { return display; }

 private:
  // The display's owner: boxes owned by the window, and its client area.
  class Owner : public cartix::DisplayOwner {
   public:
    explicit Owner(fw::Window* w) : window(w) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    fw::Rect ClientRect() const override;
    fw::Window* window;
  };

  cartix::Display* display = nullptr;
  MapWindow* window;
  Owner owner;
  fw::Point dragStart;
  fw::Point dragEnd;
  bool zoomMode = false;
  bool dragging = false;
  bool checked = false;
};

class MapWindow : public fw::Window {
 public:
  // Reads the map at once. An empty homeDir makes the map home directory come from LQRSMAP.INI.
  MapWindow(const char* mapFile, fw::Window* parent, const char* title, const char* homeDir);
  ~MapWindow() override;

  void SetupWindow() override;
  void Paint(fw::DC& dc, bool erase, const fw::Rect& rect) override;
  void PaintMap(fw::DC& dc, bool printing, const fw::Size* size);

  void EvSize(int sizeType, const fw::Size& size) override;
  void EvLButtonDown(unsigned modKeys, const fw::Point& point) override;
  void EvRButtonDown(unsigned modKeys, const fw::Point& point) override;
  void EvMouseMove(unsigned modKeys, const fw::Point& point) override;
  void EvLButtonUp(unsigned modKeys, const fw::Point& point) override;

  void CmZoom();
  void CmUnzoom();
  bool IsZoomed() const { return mapDisplay->IsZoomed(); }
  void CmDirect();
  void CmNormalMercator();
  void CmObliqueStereographic();
  void CmLambert();
  LQRSstring GetProjectionName() const { return mapDisplay->GetProjectionName(); }
  void SetDirectView(int flag) { mapDisplay->SetDirect(flag); }

  void CmPrint();
  void Print(fw::Printer& printer);
  void CmWriteMetafile();
  // Writes the map as a placeable metafile; false (after a message) when it cannot be written.
  bool WriteMetafile(const char* fileName);
  void CmCopy();

  // The cursor resource shown over the window (0: the class cursor, the arrow).
  int CursorResource() const { return cursorResource; }
  void SetCursorResource(int id);
  MapDisplay* GetMapDisplay() const { return mapDisplay; }
  std::string GetClassName() const override { return "MapWindow"; }

 private:
  void PostToParent(std::uint32_t message, int index);
  void SwitchProjection(const char* name);

  MapDisplay* mapDisplay = nullptr;
  int cursorResource = 0;
  int savedCursor = 0;
};

class TWindowPrintout : public fw::Printout {
 public:
  TWindowPrintout(const char* title, MapWindow* window);
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  bool HasPage(int page) override;
  void PrintPage(int page, fw::DC& dc, const fw::Rect& pageRect) override;

 private:
  MapWindow* mapWindow;
  bool scaleToPage = true;
};
