// Menus: the pop-up menu that a window opens at the cursor (its choice comes back to the window
// as a command), and the building of menu bars from the menu resources with their command road.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resourceregistry.h"
#include "platform/services.h"
#include "platform/window.h"

class QMenu;
class QMenuBar;
class QAction;

namespace fw {

// Item flags of AppendMenu.
constexpr unsigned MF_STRING = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_CHECKED = 0x0008;
constexpr unsigned MF_SEPARATOR = 0x0800;

// Alignment flags of TrackPopupMenu: where the point lies on the menu.
constexpr unsigned TPM_LEFTALIGN = 0x0000;
constexpr unsigned TPM_CENTERALIGN = 0x0004;
constexpr unsigned TPM_RIGHTALIGN = 0x0008;

class PopupMenu {
 public:
  struct Item {
    std::string text;  // empty for a separator
    int id = 0;
    unsigned flags = MF_STRING;
    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsEnabled() const { return !IsSeparator() && !(flags & MF_GRAYED); }
  };

  void AppendMenu(unsigned flags, int id = 0, const std::string& text = std::string());
  void AppendSeparator() { AppendMenu(MF_SEPARATOR); }
  const std::vector<Item>& Items() const { return items_; }
  // The item of that command id, or null.
  const Item* FindItem(int id) const;

  // Shows the menu at the point (screen coordinates) and waits for the user. A chosen command
  // is posted to the owner as WM_COMMAND, so it arrives after this returns and goes through
  // the owner's command handlers. Answers the chosen command id, 0 when none was chosen.
  int TrackPopupMenu(unsigned flags, Point screenPoint, Window& owner) const;
  // The same at the mouse cursor.
  int TrackAtCursor(Window& owner, unsigned flags = TPM_LEFTALIGN) const;

 private:
  std::vector<Item> items_;
};

// The real pop-up menu of the services (the scripted double answers by command id).
std::shared_ptr<PopupMenuService> MakeRealPopupMenuService();

// A command along a road of windows: the first that handles it carries it out (answers
// whether one did); the query asks each in turn for its enabler, then whether it handles the
// command, and a command nobody on the road handles is disabled.
bool RouteCommandAlong(const std::vector<Window*>& road, int id);
CommandEnabler QueryCommandAlong(const std::vector<Window*>& road, int id);

// How a menu bar reaches its window: the choice of an item, and the query that enables,
// checks and names an item when its popup opens.
struct MenuRoad {
  std::function<void(int id)> choose;
  std::function<CommandEnabler(int id)> query;
};

// Adds the popups to the menu bar; every item carries its command id and its shortcut. The
// items are brought up to date each time their popup opens, and an item is chosen only while
// the query enables it; nothing happens once the life token has expired.
void AddMenuPopups(QMenuBar* bar, const std::vector<const MenuItemTemplate*>& popups, const MenuRoad& road,
                   std::weak_ptr<int> life);
// Brings the items of the menu (and its sub-menus) up to date through the query.
void UpdateMenuItems(QMenu* menu, const MenuRoad& road);
// The action of the menu bar with that command id, or null.
QAction* FindMenuAction(const QMenuBar* bar, int id);
// The titles of the menu bar's popups, in order.
std::vector<std::string> MenuBarTitles(const QMenuBar* bar);

}  // namespace fw
