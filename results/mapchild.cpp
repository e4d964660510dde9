// The map result window: clicks and right clicks on the map turned into location requests to
// the control dialog, the map menu's zoom and metafile commands, and printing.
#include "results/mapchild.h"

#include <algorithm>
#include <exception>

#include "foundation/globaloptions.h"
#include "map/mapwindow.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "shell/aboutdialogs.h"
#include "shell/vdwinapp.h"

// Links a map to the dialog that answers questions about its locations. Clicks and right clicks
// fill the shared request_, and a click posts it at once, while a right click leaves it for the
// menu command that follows. While the map is zoomed both are refused with a message. Leaving the
// window posts a request for no location, and zooming, metafile and printing go straight to the
// map window.
const char* const kMapErrorCaption = "VELDRIX Error";
const char* const kMapZoomedRefusal = "Location selection is not\navailable in zoomed mode.";
const char* const kMapNoAssociateRefusal = "Location Data is no longer available.\n\nControl Dialog has been closed...";
const char* const kMapNoNearbyLocation = "No nearby location.  Move cursor\nover a location and try again.";
const char* const kMapNoWeeklyColumns =
    "No columns selected.\nPlease select some using the Preferences | Result Tables | Compare Locations "
    "(Weekly)\nmenu item.";
const char* const kMapNoMetDataColumns =
    "No columns selected.\nPlease select some using the Preferences | Result Tables | Location Met Data\nmenu "
    "item.";
const char* const kMapHint =
    "Click on a location with the left mouse button for a list of its indices.\nUse the right mouse button for "
    "graphs and detailed tables for the location.";
const char* const kMapZoomLabel = "&Zoom";
const char* const kMapUnzoomLabel = "&Unzoom";

namespace {

// Compared with the ampersand included, so it must match the menu bar's title exactly.
constexpr const char* kMapMenuTitle = "&Map";
// Menu texts are compared on their first 79 characters.
constexpr std::size_t kMenuTextChars = 79;
// The first columns of the tables that a request can open.
constexpr int kMetDataColumns = 5;
constexpr int kWeeklyColumns = 15;

// True when the first count states are all 0; a single nonzero one, as in 0, 0, 0, 0, 1 with count
// 5, is enough for false. The count must not exceed the length of States.
bool AllOff(const TColumnStates& states, int count) {
  return std::all_of(states.States, states.States + count, [](std::int32_t s) { return s == 0; });
}

// The location travels as an unsigned message parameter; going through the signed type of the same
// width brings -1 back as -1, which the handlers treat as no location.
int PointOf(fw::WParam w) { return static_cast<int>(static_cast<std::intptr_t>(w)); }

}  // namespace

// The map window is created as the client in the base class call, so map_ is a second pointer to
// that same object, and the static_cast relies on the client being a MapWindow.
MapChild::MapChild(int slot, const std::string& mapFile, const std::string& mapDirectory, fw::MdiClient& parent,
                   const std::string& title, bool weeklyTable, bool shrinkToClient)
    : TAssocMDIChild(parent, title, new MapWindow(mapFile.c_str(), nullptr, title.c_str(), mapDirectory.c_str()),
                     shrinkToClient),
      slot_(slot),
      weeklyTable_(weeklyTable) {
  map_ = static_cast<MapWindow*>(GetClientWindow());
  SetIcon("ICON_MAP");
  // The map has no size of its own before it is shown: open at the size of a result table.
  SetInitialRect(fw::Rect{10, 10, 10 + 760, 10 + 440});
  SetMenuDescr(fw::MenuDescr("MAP_MENU", 0, 0, 1, 0, 0, 0));
  request_.resultId = 0;  // map requests name no result column
  OnMessage(UM_MAPCLICK, [this](fw::WParam w, fw::LParam) { return EvMapClick(w); });
  OnMessage(UM_MAPMENU, [this](fw::WParam w, fw::LParam) { return EvMapMenu(w); });
  OnCommand(CM_MAPGRAPH, [this] { CmGraph(); });
  OnCommand(CM_MAPMETDATA, [this] { CmMetData(); });
  OnCommand(CM_MAPWEEKLYTABLE, [this] { CmWeeklyTable(); });
  OnCommand(CM_MAPNOACTION, [this] { CmNoAction(); });
  OnCommand(CM_MAPTOGGLEZOOM, [this] { CmToggleZoom(); });
  // The label names what the next choice will do, so it is taken from the map's zoom state each
  // time the item is updated.
  OnCommandEnable(CM_MAPTOGGLEZOOM, [this](fw::CommandEnabler& e) {
    e.Enable(true);
    e.SetCheck(false);
    e.SetText(map_->IsZoomed() ? kMapUnzoomLabel : kMapZoomLabel);
  });
  OnCommand(CM_MAPWRITEMETAFILE, [this] { CmMapMetafile(); });
  OnCommand(CM_PRINTMAP, [this] { CmMapPrint(); });
}

// A standard exception from the base class is turned into false, so the caller has just one kind
// of failure to handle. The hint follows the attempt and is left out when IntroOff is set.
bool MapChild::Create() {
  bool created = false;
  try {
    created = TAssocMDIChild::Create();
  } catch (const std::exception&) {
    created = false;
  }
  if (!GetOptions()->IntroOff) {
    fw::Application* app = fw::GetApplication();
    TIntroDlg intro(kMapHint, app ? app->GetMainWindow() : nullptr);
    intro.Execute();
  }
  return created;
}

void MapChild::AssocClosed() { CloseIfOptionSet(); }

void MapChild::Refuse(const char* text, unsigned extraFlags) {
  fw::MessageBox(this, text, kMapErrorCaption, fw::MB_ICONEXCLAMATION | extraFlags);
}

// Sends request_ as it stands, so slot and location must be filled in beforehand. A false result
// is reported to the user as a closed dialog.
void MapChild::Post(LocationAction action) {
  if (!PostLocationRequest(action, request_)) Refuse(kMapNoAssociateRefusal);
}

fw::LResult MapChild::EvMapClick(fw::WParam point) {
  request_.slot = slot_;
  request_.location = PointOf(point);
  if (map_->IsZoomed()) {
    Refuse(kMapZoomedRefusal);
  } else {
    // A click away from every location (-1) asks the dialog to close its result details.
    Post(LA_DETAILS);
  }
  return 1;
}

// Unlike a plain click, a right click away from every location is refused, since the menu's
// commands need one. Returns 0 when refused and 1 once the menu has been offered.
fw::LResult MapChild::EvMapMenu(fw::WParam point) {
  if (map_->IsZoomed()) {
    Refuse(kMapZoomedRefusal);
    return 0;
  }
  const int location = PointOf(point);
  if (location < 0) {
    Refuse(kMapNoNearbyLocation);
    return 0;
  }
  fw::PopupMenu menu;
  menu.AppendMenu(fw::MF_STRING, CM_MAPMETDATA, "Location &Met Data");
  menu.AppendMenu(fw::MF_STRING, CM_MAPGRAPH, "&Graph");
  if (weeklyTable_) menu.AppendMenu(fw::MF_STRING, CM_MAPWEEKLYTABLE, "&Weekly Table");
  menu.TrackAtCursor(*this);
  // The chosen command arrives after this and uses the request as filled here.
  request_.slot = slot_;
  request_.location = location;
  return 1;
}

void MapChild::CmGraph() { Post(LA_GRAPH); }

// The dialog is checked before the columns, because choosing columns would not help once it is
// gone. With all five columns off the table would be empty, so nothing is posted.
void MapChild::CmMetData() {
  if (!GetAssociate()) return Refuse(kMapNoAssociateRefusal);
  if (AllOff(GetOptions()->LocMetData, kMetDataColumns)) return Refuse(kMapNoMetDataColumns, fw::MB_TASKMODAL);
  Post(LA_METDATA);
}

void MapChild::CmWeeklyTable() {
  // The menu leaves this command out under the same condition; the test here also covers a command
  // that arrives some other way.
  if (!weeklyTable_) return;
  if (!GetAssociate()) return Refuse(kMapNoAssociateRefusal);
  if (AllOff(GetOptions()->CompLocWk, kWeeklyColumns)) return Refuse(kMapNoWeeklyColumns, fw::MB_TASKMODAL);
  Post(LA_WEEKLYTABLE);
}

void MapChild::CmNoAction() { Post(LA_NONE); }

void MapChild::EvMDIActivate(fw::MdiChild* activated, fw::MdiChild* deactivated) {
  TAssocMDIChild::EvMDIActivate(activated, deactivated);
  if (deactivated == this) {
    // Leaving the map closes the result details; without a dialog there is nothing to close.
    request_.location = -1;
    // Posted directly and with the result ignored, since going through Post would show a message
    // box while the user is merely switching windows.
    PostLocationRequest(LA_DETAILS, request_);
  } else if (activated == this) {
    UpdateZoomItem();
  }
}

// Matches a whole title after the cut to 79 characters: "&Map" is found, "&Maps" is not. Without a
// main frame the answer is false.
bool MapChild::FindMapMenu() const {
  fw::MdiFrame* frame = fw::MainMdiFrame();
  if (!frame) return false;
  for (const std::string& title : frame->MenuTitles())
    if (title.substr(0, kMenuTextChars) == kMapMenuTitle) return true;
  return false;
}

void MapChild::UpdateZoomItem() {
  if (!FindMapMenu()) return;
  if (fw::MdiFrame* frame = fw::MainMdiFrame()) frame->UpdateMenuItems();
}

// The menu is updated after the zoom state has changed, so that the item's label shows the new
// state. Without the map menu the command does nothing.
void MapChild::CmToggleZoom() {
  if (!FindMapMenu()) return;
  if (map_->IsZoomed()) {
    map_->CmUnzoom();
  } else {
    map_->CmZoom();
  }
  UpdateZoomItem();
}

void MapChild::CmMapMetafile() { map_->CmWriteMetafile(); }

// Uses the application's own printer if it has one. The cast gives null for another kind of
// application or none at all, and a printer local to this call then serves instead.
void MapChild::CmMapPrint() {
  fw::Application* app = fw::GetApplication();
  if (auto* vdwin = dynamic_cast<TVDwinApp*>(app); vdwin && vdwin->GetPrinter()) {
    map_->Print(*vdwin->GetPrinter());
    return;
  }
  fw::Printer printer;
  map_->Print(printer);
}
