// Pop-up menus over QMenu, and menu bars built from the menu resources.
#include "platform/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>

namespace fw {

// Pop-up menus are item lists that the menu service shows and waits on, and the chosen id is
// looked up again before it is posted to the owner. Menu bars are built once from templates, each
// item keeping its id in the action's data, which updating, searching and the pop-up's answer read
// back. The bar reaches its window only through the road's two functions, guarded by a life token.
// The routing functions put a command to a list of windows in order, asking first whether it is
// enabled.
void PopupMenu::AppendMenu(unsigned flags, int id, const std::string& text) {
  if (flags & MF_SEPARATOR) items_.push_back(Item{std::string(), 0, MF_SEPARATOR});
  else items_.push_back(Item{text, id, flags});
}

const PopupMenu::Item* PopupMenu::FindItem(int id) const {
  for (const Item& item : items_)
    if (!item.IsSeparator() && item.id == id) return &item;
  return nullptr;
}

int PopupMenu::TrackPopupMenu(unsigned flags, Point screenPoint, Window& owner) const {
  // The owner may be destroyed while the menu waits for the user, so the token is taken before and
  // tested before the reference is used again.
  std::weak_ptr<int> life = owner.LifeToken();
  int chosen = GetServices().popupMenu->Track(&owner, *this, screenPoint, flags);
  // Only a command the menu offers, and enabled, reaches the owner.
  const Item* item = chosen != 0 ? FindItem(chosen) : nullptr;
  if (!item || !item->IsEnabled() || life.expired()) return 0;
  owner.PostMessage(WM_COMMAND, MakeCommand(chosen));
  return chosen;
}

int PopupMenu::TrackAtCursor(Window& owner, unsigned flags) const {
  return TrackPopupMenu(flags, GetServices().screen->CursorPosition(), owner);
}

namespace {

class RealPopupMenu : public PopupMenuService {
 public:
  int Track(Window* owner, const PopupMenu& menu, Point screenPoint, unsigned flags) override {
    QMenu popup(owner ? owner->GetWidget() : nullptr);
    for (const PopupMenu::Item& item : menu.Items()) {
      if (item.IsSeparator()) {
        popup.addSeparator();
        continue;
      }
      QAction* action = popup.addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      action->setEnabled(item.IsEnabled());
      if (item.flags & MF_CHECKED) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
    QPoint at(screenPoint.x, screenPoint.y);
    int width = popup.sizeHint().width();
    // With the point at x 500 and a menu 200 wide, right alignment starts it at 300 and centring
    // at 400; right wins if both flags are set.
    if (flags & TPM_RIGHTALIGN) at.rx() -= width;
    else if (flags & TPM_CENTERALIGN) at.rx() -= width / 2;
    QAction* chosen = popup.exec(at);
    // A dismissed menu gives a null action, answered as 0, so an item with id 0 cannot be told
    // from no choice.
    return chosen ? chosen->data().toInt() : 0;
  }
};

void AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items, const MenuRoad& road,
              const std::weak_ptr<int>& life) {
  for (const MenuItemTemplate& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      AddItems(menu->addMenu(QString::fromStdString(item.text)), item.items, road, life);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      // Portable text reads key names such as "Ctrl+S" the same in every language.
      if (!item.shortcut.empty())
        action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut), QKeySequence::PortableText));
      int id = item.id;
      // A shortcut may choose an item whose popup was never opened: the road decides again.
      QObject::connect(action, &QAction::triggered, action, [road, life, id] {
        if (!life.expired() && road.query(id).IsEnabled()) road.choose(id);
      });
    }
  }
}

}  // namespace

bool RouteCommandAlong(const std::vector<Window*>& road, int id) {
  // A disabled command stops here, before any window's EvCommand is called.
  if (!QueryCommandAlong(road, id).IsEnabled()) return false;
  for (Window* target : road)
    if (target->EvCommand(id)) return true;
  return false;
}

CommandEnabler QueryCommandAlong(const std::vector<Window*>& road, int id) {
  CommandEnabler enabler(id);
  for (Window* target : road) {
    // A true answer ends the search even if the enabler was left disabled, so later windows are
    // not asked.
    if (target->EvCommandEnable(enabler)) return enabler;
    if (target->HandlesCommand(id)) {
      enabler.Enable(true);
      return enabler;
    }
  }
  enabler.Enable(false);
  return enabler;
}

std::shared_ptr<PopupMenuService> MakeRealPopupMenuService() { return std::make_shared<RealPopupMenu>(); }

void AddMenuPopups(QMenuBar* bar, const std::vector<const MenuItemTemplate*>& popups, const MenuRoad& road,
                   std::weak_ptr<int> life) {
  for (const MenuItemTemplate* popup : popups) {
    QMenu* menu = bar->addMenu(QString::fromStdString(popup->text));
    AddItems(menu, popup->items, road, life);
    // Only top-level popups need this connection, because the update descends into their
    // sub-menus.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [road, life, menu] {
      if (!life.expired()) UpdateMenuItems(menu, road);
    });
  }
}

void UpdateMenuItems(QMenu* menu, const MenuRoad& road) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      UpdateMenuItems(action->menu(), road);
      continue;
    }
    int id = action->data().toInt();
    // An action without data also reads as 0 and keeps its state.
    if (id == 0 || action->isSeparator()) continue;
    CommandEnabler enabler = road.query(id);
    action->setEnabled(enabler.IsEnabled());
    action->setCheckable(enabler.IsChecked());
    action->setChecked(enabler.IsChecked());
    // Without a text from the query, the item keeps the one it last had.
    if (enabler.HasText()) action->setText(QString::fromStdString(enabler.GetText()));
  }
}

QAction* FindMenuAction(const QMenuBar* bar, int id) {
  if (!bar) return nullptr;
  // A std::function, because the lambda must call itself by name for nested menus.
  std::function<QAction*(const QMenu*)> find = [&](const QMenu* menu) -> QAction* {
    for (QAction* action : menu->actions()) {
      if (action->menu()) {
        if (QAction* found = find(action->menu())) return found;
      } else if (!action->isSeparator() && action->data().toInt() == id) {
        return action;
      }
    }
    return nullptr;
  };
  // Depth first in bar order, so the first of several items sharing an id is found.
  for (QAction* action : bar->actions())
    if (action->menu())
      if (QAction* found = find(action->menu())) return found;
  return nullptr;
}

std::vector<std::string> MenuBarTitles(const QMenuBar* bar) {
  std::vector<std::string> titles;
  if (bar)
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
  return titles;
}

}  // namespace fw
