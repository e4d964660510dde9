// The MDI frame, client and child: the frame routes menu commands (active child and the window
// it hosts, frame, client, application) and shows items nobody handles disabled; the client
// activates, cascades, tiles, arranges and closes its children, broadcasts messages to them and
// may paint its empty area; a child hosts a dialog as its client area or paints its own, may be
// made hidden and filled before it is shown, and may bring a menu of its own to merge.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/resourceregistry.h"
#include "platform/window.h"

class QMenu;
class QMenuBar;

namespace fw {

class MdiChild;
class MdiFrame;
struct MenuRoad;

// A menu of the resources with the number of its popups in each of the six merge groups
// (File, Edit, Container, Object, Window, Help).
struct MenuDescr {
  std::string menuName;
  std::array<int, 6> groupCounts{};
  MenuDescr() = default;
  MenuDescr(const std::string& name, int file, int edit, int container, int object, int window, int help)
      : menuName(name), groupCounts{file, edit, container, object, window, help} {}
  bool IsEmpty() const { return menuName.empty(); }
};

// Sends the message to every MDI child of the main frame's client (see MdiClient::
// BroadcastMessage); nothing when the program has no MDI frame.
void BroadcastToMdiChildren(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);

class MdiClient;
// The program's main window as an MDI frame, and that frame's client (the parent of the result
// windows); null when the program has no MDI frame.
MdiFrame* MainMdiFrame();
MdiClient* MainMdiClient();

// The client paints its area through Paint (over the area's own background) and reports size
// changes as WM_SIZE; its client rectangle is the area the children live in.
class MdiClient : public Window {
 public:
  MdiClient();
  ~MdiClient() override;

  MdiChild* GetActiveMdiChild() const;
  std::vector<MdiChild*> MdiChildren() const;
  // Sends the message to every MDI child in turn (each passes it on to the window it hosts);
  // replies are ignored.
  void BroadcastMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
  void CascadeChildren();
  void TileChildren();
  void ArrangeIcons();
  // Asks every child, the active one first; true when every one agrees.
  bool CanClose() override;
  // Asks every child; closes them all only when every one agrees.
  bool CloseChildren();
  // Closes every child without asking (the frame that holds them is closing).
  void DestroyChildren();
  // Activates the child and brings it into the visible client: a child shown for the first time
  // is placed inside it, one shown before is scrolled to.
  void Activate(MdiChild* child);
  // Activates the shown child after the active one in the order they were made (before it,
  // with previous), from the last back to the first: the MDI system keys Ctrl+F6 and
  // Ctrl+Shift+F6.
  void ActivateNext(bool previous = false);
  MdiFrame* Frame() const;
  // Whether a child is shown (a minimised one counts; one made hidden until filled does not).
  bool HasShownChild() const;
  std::string GetClassName() const override { return "MdiClient"; }

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  QWidget* ClientWidget() const override;
  void SetupWindow() override;

 private:
  friend class MdiChild;
  void ChildActivated(MdiChild* child);
  void ChildGone(MdiChild* child);
  void ScrollIntoView(MdiChild* child);
  MdiChild* active_ = nullptr;
  bool dying_ = false;
};

// Without a client window the child paints its own client area (Paint, with the mouse and key
// hooks of Window); WM_SIZE carries the size of the client area.
class MdiChild : public Window {
 public:
  // clientWindow (may be null) becomes the child's whole client area and is owned by it; with
  // shrinkToClient the child takes the client window's size and cannot be resized. Whenever the
  // client window's size changes (it moves itself to a new size), the child fits around it.
  MdiChild(MdiClient& parent, const std::string& title, Window* clientWindow = nullptr,
           bool shrinkToClient = false);
  ~MdiChild() override;

  // Before Create: false makes the child hidden (and not active) until it is shown, so that
  // it can be filled first; then ShowWindow(SW_RESTORE) and the client's Activate.
  void SetVisibleOnCreate(bool visible) { visibleOnCreate_ = visible; }
  // Before Create: the child's rectangle in the client's coordinates (its size is ignored
  // with shrinkToClient). Without one the child gets a default place and size.
  void SetInitialRect(const Rect& rect) {
    initialRect_ = rect;
    hasInitialRect_ = true;
  }

  Window* GetClientWindow() const { return clientWindow_; }
  MdiClient& Client() const { return *client_; }
  // The menu merged into the frame's while this child is active (empty: the frame's menu).
  void SetMenuDescr(const MenuDescr& descr) { menuDescr_ = descr; }
  const MenuDescr& GetMenuDescr() const { return menuDescr_; }
  // Called on activation changes: this child is activated or deactivated. A child that must
  // keep the activation posts WM_MDIACTIVATE with itself to the client (RefuseDeactivation).
  virtual void EvMDIActivate(MdiChild* activated, MdiChild* deactivated);
  void RefuseDeactivation();
  bool IsActive() const;
  // Creates the child; once its set-up (and that of the class derived from it) has given it its
  // size, a visible child is placed inside the visible client.
  bool Create() override;
  void CloseWindow(int returnValue = 0) override;
  void Destroy(int returnValue = 0) override;
  LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override;
  // A command sent to the child (a pop-up menu's choice) goes to its own handlers, then to the
  // window it hosts.
  bool EvCommand(int id) override;
  // Shows the document's name after the caption.
  bool SetDocTitle(const std::string& docName, int index) override;
  std::string GetClassName() const override { return "MdiChild"; }

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  QWidget* ClientWidget() const override;
  void SetupWindow() override;

 private:
  friend class ChildAreaEvents;
  friend class MdiClient;
  void ClientResized();
  // Moves the child into the visible client once, the first time it is shown: as far as it
  // must go, and to the top left corner when it is larger.
  void PlaceInsideView();
  MdiClient* client_;
  Window* clientWindow_;
  bool shrinkToClient_;
  MenuDescr menuDescr_;
  bool visibleOnCreate_ = true;
  bool creating_ = false;
  bool placed_ = false;
  bool hasInitialRect_ = false;
  Rect initialRect_;
  Size frameExtra_;  // the child's outer size less its client area's
};

// The frame also takes the MDI system keys wherever the focus is in it: Ctrl+F4 closes the
// active child through its own close question, Ctrl+F6 and Ctrl+Shift+F6 activate the next and
// the previous child.
class MdiFrame : public Window {
 public:
  // The frame owns the client.
  MdiFrame(const std::string& title, MdiClient* client);
  ~MdiFrame() override;

  MdiClient* GetClient() const { return client_; }
  void SetMenuDescr(const MenuDescr& descr);
  const MenuDescr& GetMenuDescr() const { return menuDescr_; }
  // Shows the frame's menu with the popups of the child's descriptor merged in (null: none).
  void MergeMenu(const MdiChild* child);
  QMenuBar* MenuBar() const;
  // The titles of the menu bar's popups, in order.
  std::vector<std::string> MenuTitles() const;

  // Command routing: active child's hosted window, active child, frame, client, application.
  bool RouteCommand(int id);
  // Whether the command would be handled now, and its check mark.
  CommandEnabler QueryCommand(int id);
  // Brings every item of the menu bar up to date as its popup does when it opens.
  void UpdateMenuItems();
  // The enabled state of the menu item with that command id (false when none).
  bool IsMenuItemEnabled(int id);
  // The text of the menu item with that command id as its popup shows it (empty when none).
  std::string GetMenuItemText(int id);

  void EvClose() override;
  // The children close with the frame.
  void Destroy(int returnValue = 0) override;
  std::string GetClassName() const override { return "MdiFrame"; }

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

 private:
  friend class MdiClient;
  void BuildMenu(const MenuDescr* childDescr);
  // The caption and the menu bar's child controls of the active child: a maximised child's
  // system menu and buttons stand in the menu bar, and its caption in the frame's, only while it
  // is the active one (null: none is).
  void ShowActiveChild(const MdiChild* active);
  void UpdateMenu(QMenu* menu);
  MenuRoad Road();
  std::vector<Window*> CommandRoad();
  MdiClient* client_;
  MenuDescr menuDescr_;
};

}  // namespace fw
