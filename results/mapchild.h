// MapChild: the result window that shows a map of a run's locations. A left click on a location
// asks the control dialog for its result details, a right click offers its met data, a graph
// and (Compare Locations) its weekly table; the "&Map" menu zooms and writes a metafile.
#pragma once

#include <cstdint>
#include <string>

#include "results/assocmdichild.h"

class MapWindow;

// Command ids of the map menu, the frame's print command and the right-click popup.
constexpr int CM_MAPDIRECTVIEW = 841;
constexpr int CM_MAPTOGGLEZOOM = 842;
constexpr int CM_MAPWRITEMETAFILE = 809;
constexpr int CM_PRINTMAP = 805;
constexpr int CM_MAPNOACTION = 860;
constexpr int CM_MAPMETDATA = 861;
constexpr int CM_MAPGRAPH = 862;
constexpr int CM_MAPWEEKLYTABLE = 863;

// The window's texts.
extern const char* const kMapErrorCaption;        // "VELDRIX Error"
extern const char* const kMapZoomedRefusal;       // clicks while the view is zoomed
extern const char* const kMapNoAssociateRefusal;  // the control dialog has been closed
extern const char* const kMapNoNearbyLocation;    // a right click away from every location
extern const char* const kMapNoWeeklyColumns;     // weekly-table columns all off
extern const char* const kMapNoMetDataColumns;    // met-data columns all off
extern const char* const kMapHint;                // shown after creation unless IntroOff
extern const char* const kMapZoomLabel;           // item 842 while the full map is shown
extern const char* const kMapUnzoomLabel;         // item 842 while the view is zoomed

class MapChild : public TAssocMDIChild {
 public:
  // Reads the map index file (and every file it names) in mapDirectory at once, so the files
  // may be removed as soon as the object exists. slot goes into every request: -1 for Compare
  // Locations maps, the mapped target for Match Climates maps; weeklyTable offers the weekly
  // table in the right-click popup.
  MapChild(int slot, const std::string& mapFile, const std::string& mapDirectory, fw::MdiClient& parent,
           const std::string& title, bool weeklyTable, bool shrinkToClient = false);

  // The window's creation (false when it failed), then the hint unless the option IntroOff is on.
  bool Create() override;
  void AssocClosed() override;
  void EvMDIActivate(fw::MdiChild* activated, fw::MdiChild* deactivated) override;

  MapWindow* GetMap() const { return map_; }
  int GetSlot() const { return slot_; }
  bool OffersWeeklyTable() const { return weeklyTable_; }
  std::string GetClassName() const override { return "MapChild"; }

 private:
  fw::LResult EvMapClick(fw::WParam point);
  fw::LResult EvMapMenu(fw::WParam point);
  void CmGraph();
  void CmMetData();
  void CmWeeklyTable();
  void CmNoAction();
  void CmToggleZoom();
  void CmMapMetafile();
  void CmMapPrint();
  // Whether the frame's menu bar holds the "&Map" popup (the map menu is merged in).
  bool FindMapMenu() const;
  // Brings item 842 of the frame's menu up to date with the zoom state.
  void UpdateZoomItem();
  // Posts the request as last filled, or shows the no-associate refusal.
  void Post(LocationAction action);
  void Refuse(const char* text, unsigned extraFlags = 0);

  MapWindow* map_;
  int slot_;
  bool weeklyTable_;
  // The request as the last click filled it; each post sends a copy.
  LocationRequest request_;
};
