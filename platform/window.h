// fw::Window: the base of every window, dialog and control. It keeps the program's life-cycle
// hooks (SetupWindow, CanClose, EvSize, EvTimer, Paint), response tables from command ids,
// control notifications and message ids to handlers, send and post of messages, timers and the
// transfer of control values through a record.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fwdefs.h"


namespace fw {

// The command and notification word of WM_COMMAND: the id in the low 16 bits, the code above.
constexpr WParam MakeCommand(int id, int code = 0) {
  return static_cast<WParam>(static_cast<std::uint16_t>(id)) | (static_cast<WParam>(code) << 16);
}
constexpr int CommandId(WParam w) { return static_cast<std::int16_t>(w & 0xFFFF); }
constexpr int CommandCode(WParam w) { return static_cast<int>((w >> 16) & 0xFFFF); }

enum class TransferDirection { Get, Set, Size };

// Asked for each menu item when its menu opens: the handler may enable, disable or check it.
class CommandEnabler {
 public:
  explicit CommandEnabler(int id) : id_(id) {}
  int Id() const { return id_; }
  void Enable(bool enable = true) { enabled_ = enable; handled_ = true; }
  void SetCheck(bool checked) { checked_ = checked; }
  bool IsEnabled() const { return enabled_; }
  bool IsChecked() const { return checked_; }
  bool WasHandled() const { return handled_; }
  void MarkHandled() { handled_ = true; }
  // A new text for the item (its label changes with the state it toggles).
  void SetText(const std::string& text) {
    text_ = text;
    hasText_ = true;
  }
  bool HasText() const { return hasText_; }
  const std::string& GetText() const { return text_; }

 private:
  int id_;
  bool enabled_ = false;
  bool checked_ = false;
  bool handled_ = false;
  bool hasText_ = false;
  std::string text_;
};

class Window {
 public:
  explicit Window(Window* parent = nullptr, const std::string& title = std::string());
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Life cycle. Create makes the widget, then runs SetupWindow (whose base creates the child
  // windows and transfers the record in); answers false when the widget could not be made.
  virtual bool Create();
  // Runs once the widget exists. Overrides call the base first.
  virtual void SetupWindow();
  // Asked before closing; the base asks every child.
  virtual bool CanClose();
  // CanClose, then Destroy, then the object deletes itself (a window closed by WM_CLOSE).
  virtual void CloseWindow(int returnValue = 0);
  // Removes the widget; the object stays.
  virtual void Destroy(int returnValue = 0);

  // Hooks.
  virtual void EvSize(int sizeType, const Size& size);
  virtual void EvTimer(int timerId);
  virtual void EvClose();
  virtual void EvSysCommand(int command);
  // Painting of windows that draw themselves (plain windows only; dialogs and controls paint
  // through their widgets): dc draws on the window, rect is the part to paint.
  virtual void Paint(DC& dc, bool erase, const Rect& rect);
  // Mouse and keys of plain windows; modKeys holds MK_* flags, point is in client coordinates.
  virtual void EvLButtonDown(unsigned modKeys, const Point& point);
  virtual void EvLButtonUp(unsigned modKeys, const Point& point);
  virtual void EvRButtonDown(unsigned modKeys, const Point& point);
  virtual void EvMouseMove(unsigned modKeys, const Point& point);
  virtual void EvLButtonDblClk(unsigned modKeys, const Point& point);
  virtual void EvRButtonUp(unsigned modKeys, const Point& point);
  // A key pressed (virtual key code) and the character it types (its code; backspace 0x08,
  // Enter 0x0D, Escape 0x1B, Tab 0x09 included). flags: 0x4000 for a repeated key.
  virtual void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
  virtual void EvChar(unsigned key, unsigned repeatCount, unsigned flags);
  // The cursor shown over this window (IDC_ARROW, IDC_WAIT, IDC_SIZE).
  void SetWindowCursor(int cursorId);

  // Messages.
  LResult SendMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
  // Queued; dropped when the window is gone before the message is taken.
  void PostMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
  // Queued like PostMessage, with lParam the address of a copy of the value taken now; the copy
  // lives until the message has been handled, so the sender may change or lose its own.
  template <class T>
  void PostMessageWithCopy(std::uint32_t message, WParam wParam, const T& value) {
    PostCall([this, message, wParam, value] { SendMessage(message, wParam, reinterpret_cast<LParam>(&value)); });
  }
  // Runs the call later on the GUI thread, unless the window is gone by then.
  void PostCall(std::function<void()> call);
  // The message procedure: the response table first, then the layer's own handling.
  virtual LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam);
  LResult DefWindowProc(std::uint32_t message, WParam wParam, LParam lParam);

  // Commands. EvCommand answers true when this window's table holds the id.
  virtual bool EvCommand(int id);
  virtual bool HandlesCommand(int id) const;
  // Fills the enabler from this window's enable table; answers whether it decided.
  virtual bool EvCommandEnable(CommandEnabler& enabler);

  // Response tables. An entry made later for the same key replaces the earlier one, so a derived
  // class's constructor overrides its base's entries.
  void OnCommand(int id, std::function<void()> handler);
  void OnCommandEnable(int id, std::function<void(CommandEnabler&)> handler);
  void OnNotify(int controlId, int code, std::function<void()> handler);
  void OnMessage(std::uint32_t message, std::function<LResult(WParam, LParam)> handler);

  // Timers (through the timer service; the scripted one runs tests without real waiting).
  void SetTimer(int id, int milliseconds);
  void KillTimer(int id);

  // Relations.
  Window* Parent() const { return parent_; }
  const std::vector<Window*>& Children() const { return children_; }
  // The child window of that id (controls made on a dialog's ids, hosted windows).
  Window* ChildWithId(int id) const;
  // Moves the window under another parent (or none).
  void Reparent(Window* newParent);
  bool HasMessageHandler(std::uint32_t message) const { return messages_.count(message) != 0; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  // The chain of parents ends at the top window; Application keeps the main window.
  Window* TopWindow();

  // Widget and appearance.
  QWidget* GetWidget() const { return widget_.data(); }
  bool IsWindow() const { return !widget_.isNull(); }
  void SetCaption(const std::string& title);
  std::string GetCaption() const { return title_; }
  // The name of the document a window shows, for the caption of the frame it lies in: a window
  // passes it to its parent; an MDI child shows "<caption> - <document>" (":<index>" added for
  // an index above 0), its caption alone for an empty name or a negative index, until the next
  // SetCaption. False when no frame took it.
  virtual bool SetDocTitle(const std::string& docName, int index);
  // The caption as the window shows it, a document title included.
  std::string GetWindowText() const;
  void Show(bool show = true);
  // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE.
  void ShowWindow(int showCommand);
  bool IsVisible() const;
  bool IsIconic() const;  // minimised
  bool IsZoomed() const;  // maximised
  // The picture of the resources shown as the window's icon (set before or after Create).
  void SetIcon(const std::string& pictureName);
  const std::string& GetIconName() const { return iconName_; }
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  bool HasFocus() const;
  // Whether the keyboard focus is on this window or on one inside it.
  bool HasFocusWithin() const;
  void Invalidate(bool erase = true);
  void UpdateWindow();  // paints what is invalid at once, without running the message loop
  // Rectangles: the window's own in screen coordinates, its client area in client ones.
  Rect GetWindowRect() const;
  Rect GetClientRect() const;
  // Moves the window; rect is in the parent's client coordinates (screen ones for top windows).
  // A window of fixed size (a dialog) takes the new size as its fixed size; a hosted window
  // takes only the size, and the MDI child that hosts it fits itself around it.
  void MoveWindow(const Rect& rect, bool repaint = false);
  Point ScreenToClient(Point screen) const;
  Point ClientToScreen(Point client) const;
  // The class name by which other windows recognise this one ("TSpeciesList").
  virtual std::string GetClassName() const { return "Window"; }
  // A window that lives as the client area of an MDI child (a hosted dialog) is made inside it.
  void SetHosted(bool hosted) { hosted_ = hosted; }
  bool IsHosted() const { return hosted_; }

  // Transfer of control values through a record whose fields follow the order in which the
  // children were made; each field is aligned as a C++ struct aligns it.
  void SetTransferBuffer(void* buffer, std::size_t size = 0);
  void* GetTransferBuffer() const { return transferBuffer_; }
  virtual void TransferData(TransferDirection direction);
  // A window's own part of a record; answers its size.
  virtual std::size_t Transfer(void* buffer, TransferDirection direction);
  virtual std::size_t TransferAlignment() const { return 1; }
  void EnableTransfer(bool enable) { transferEnabled_ = enable; }
  bool IsTransferEnabled() const { return transferEnabled_; }

  // The life token: expired once the object is deleted (for callbacks that may outlive it).
  std::weak_ptr<int> LifeToken() const { return life_; }

 protected:
  // Makes the widget; parentWidget is the parent's client widget (or null).
  virtual QWidget* MakeWidget(QWidget* parentWidget);
  // The widget of the client area: the parent of the child windows' widgets and what the client
  // rectangle, painting and client coordinates refer to. The window's own widget by default.
  virtual QWidget* ClientWidget() const { return GetWidget(); }
  void SetWidget(QWidget* widget);
  // Installs the layer's event forwarding (size, close, show) on a widget made elsewhere.
  void HookWidget(QWidget* widget);
  void CreateChildren();
  void AddChild(Window* child);
  void RemoveChild(Window* child);
  // Lets go of the widgets of this window and its children (their widgets are going away).
  void ForgetWidgets();
  void DeleteLater();  // deletes the object once the current message is done

  Window* parent_ = nullptr;
  std::string title_;
  int id_ = 0;

 private:
  friend class WindowEvents;
  std::string iconName_;
  QPointer<QWidget> widget_;
  std::vector<Window*> children_;
  std::map<int, std::function<void()>> commands_;
  std::map<int, std::function<void(CommandEnabler&)>> enablers_;
  std::map<std::pair<int, int>, std::function<void()>> notifications_;
  std::map<std::uint32_t, std::function<LResult(WParam, LParam)>> messages_;
  void* transferBuffer_ = nullptr;
  std::size_t transferSize_ = 0;
  bool transferEnabled_ = false;
  bool deleting_ = false;
  bool hosted_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace fw
