// fw::Window: response tables, message dispatch, timers, geometry and record transfer.
#include "platform/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/qtpainterdc.h"
#include "platform/resourceregistry.h"
#include "platform/services.h"
#include "platform/windowevents.h"

namespace fw {

namespace {

// A scroll area (a list, a multi-line edit) shows its contents in its viewport, which a repaint of
// the area's frame leaves as it was.
QWidget* ContentsOf(QWidget* widget) {
  // Null for a widget that is not a scroll area; Invalidate and UpdateWindow then have only the
  // widget itself to paint.
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  return area ? area->viewport() : nullptr;
}

// The widget of a plain window: it paints through the window's Paint.
class PaintedWidget : public QWidget {
 public:
  // The widget can outlive its window, since ~Window only queues its deletion. Each handler
  // therefore tests life_ before it touches owner_.
  PaintedWidget(Window* owner, QWidget* parent) : QWidget(parent), owner_(owner), life_(owner->LifeToken()) {
    // Moves are reported without a button held, and the window takes the keyboard.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // Only the left and right buttons reach the window; a press of another button is dropped here.
  void mousePressEvent(QMouseEvent* event) override {
    if (life_.expired()) return;
    if (event->button() == Qt::LeftButton) owner_->EvLButtonDown(MouseKeys(*event), MousePoint(*event));
    else if (event->button() == Qt::RightButton) owner_->EvRButtonDown(MouseKeys(*event), MousePoint(*event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (life_.expired()) return;
    if (event->button() == Qt::LeftButton) owner_->EvLButtonUp(MouseKeys(*event), MousePoint(*event));
    else if (event->button() == Qt::RightButton) owner_->EvRButtonUp(MouseKeys(*event), MousePoint(*event));
  }
  // Qt sends this event in place of the second press, so a double click gives the window one
  // EvLButtonDown, then EvLButtonDblClk, not two presses.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (!life_.expired() && event->button() == Qt::LeftButton)
      owner_->EvLButtonDblClk(MouseKeys(*event), MousePoint(*event));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!life_.expired()) owner_->EvMouseMove(MouseKeys(*event), MousePoint(*event));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (life_.expired()) return;
    unsigned key = VirtualKey(event->key());
    unsigned character = CharacterCode(*event);
    unsigned flags = event->isAutoRepeat() ? kRepeatFlag : 0u;
    // One press can give both calls: the A key gives EvKeyDown with its key code and then EvChar
    // with the letter typed. A '+' has no key code here, so it gives EvChar alone.
    if (key != 0) owner_->EvKeyDown(key, 1, flags);
    // The key handler may have deleted the window, so life_ is tested again before the second
    // call.
    if (character != 0 && !life_.expired()) owner_->EvChar(character, 1, flags);
    // A key without a code of its own goes on to the parent, as before there were characters.
    if (key == 0) QWidget::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    if (!life_.expired()) PaintWindowOn(*owner_, this, event->rect());
  }

 private:
  Window* owner_;
  std::weak_ptr<int> life_;
};

}  // namespace

// Builds the MK_ flags from the buttons held at the time of the event. In a release event Qt no
// longer counts the released button, so EvLButtonUp comes without MK_LBUTTON.
unsigned MouseKeys(const QMouseEvent& event) {
  unsigned keys = 0;
  if (event.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

Point MousePoint(const QMouseEvent& event) {
  QPoint p = event.position().toPoint();
  return Point{p.x(), p.y()};
}

// Right and bottom are exclusive in Rect, whereas QRect::right() is the last pixel inside. A QRect
// at left 10 with width 5 gives right 15, where QRect::right() would give 14.
Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Translates a Qt key to a virtual key code; 0 means the key has none here, and keyPressEvent then
// passes the event on to the parent.
unsigned VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F1: return VK_F1;
    case Qt::Key_Space: return VK_SPACE;
    default:
      // Qt numbers the letters and digits by their ASCII capitals and digits, which are also their
      // virtual key codes, so the value passes unchanged.
      if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
      return 0;
  }
}

unsigned CharacterCode(const QKeyEvent& event) {
  // Keys that type a control character, whatever text the platform attached to them.
  switch (event.key()) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    default: break;
  }
  // With Ctrl or Alt held the key counts as a command, not as typing, so no EvChar follows. The
  // control keys above are answered before this test and keep their codes.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  QString text = event.text();
  // Only the first UTF-16 unit of the text is looked at; an empty or unprintable text gives 0,
  // which the caller takes as no character.
  if (text.isEmpty() || !text[0].isPrint()) return 0;
  return text[0].unicode();
}

QWidget* MakePaintedWidget(Window* owner, QWidget* parent) { return new PaintedWidget(owner, parent); }

// Runs the window's Paint on any widget. The painter must be declared before the DC that draws
// through it, so that it is destroyed after it, and both must be gone before the paint event ends.
void PaintWindowOn(Window& owner, QWidget* surface, const QRect& rect) {
  QPainter painter(surface);
  QtPainterDC dc(painter);
  owner.Paint(dc, true, ToRect(rect));
}

// Holds the owner as a plain pointer with a weak token beside it, because the filter belongs to
// the widget and may live on after the window.
WindowEvents::WindowEvents(Window* owner) : QObject(nullptr), owner_(owner), life_(owner->LifeToken()) {}

// Turns Qt's resize, state and close events into window messages. False lets the widget handle the
// event as well; true keeps it from the widget.
bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
  if (life_.expired()) return false;
  switch (event->type()) {
    case QEvent::Resize: {
      if (!reportResize_) return false;
      auto* e = static_cast<QResizeEvent*>(event);
      auto* w = static_cast<QWidget*>(watched);
      int type = w->isMinimized() ? SIZE_MINIMIZED : (w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
      // Packs the height into the high 16 bits and the width into the low 16, as DefWindowProc
      // unpacks them: 640 by 480 becomes 480 * 65536 + 640 = 31457920.
      owner_->SendMessage(WM_SIZE, static_cast<WParam>(type),
                          static_cast<LParam>((e->size().height() << 16) | (e->size().width() & 0xFFFF)));
      return false;
    }
    case QEvent::WindowStateChange: {
      auto* w = static_cast<QWidget*>(watched);
      // Reports the new state with the widget's current size. A return to the normal state sends
      // nothing from here; its WM_SIZE comes with a resize event.
      if (w->isMaximized() || w->isMinimized()) {
        int type = w->isMinimized() ? SIZE_MINIMIZED : SIZE_MAXIMIZED;
        owner_->SendMessage(WM_SIZE, static_cast<WParam>(type),
                            static_cast<LParam>((w->height() << 16) | (w->width() & 0xFFFF)));
      }
      return false;
    }
    case QEvent::Close:
      // A window already being deleted, or one with allowClose_ set, lets Qt close the widget
      // without asking CanClose.
      if (owner_->deleting_ || allowClose_) return false;
      // The window decides: WM_CLOSE runs its CanClose and destroys it when allowed.
      event->ignore();
      // The handler may destroy the widget and queue the window's deletion, so nothing of the
      // owner is used after this call.
      owner_->SendMessage(WM_CLOSE);
      return true;
    default:
      return false;
  }
}

// The parent lists the child from here on and deletes it in its own destructor, so a child must be
// allocated with new unless it is destroyed before its parent.
Window::Window(Window* parent, const std::string& title) : parent_(parent), title_(title) {
  if (parent_) parent_->AddChild(this);
}

Window::~Window() {
  // Set first, so that a DeleteLater called during the destruction queues no second delete.
  deleting_ = true;
  GetServices().timer->KillAll(this);
  // Children first, newest first, each removing itself from the list.
  while (!children_.empty()) delete children_.back();
  if (parent_) parent_->RemoveChild(this);
  // From here on the weak copies held by the event filter, the painted widget, timers and queued
  // calls are expired, and they leave this object alone.
  life_.reset();
  if (QWidget* w = widget_.data()) {
    // A widget with a parent widget is deleted with it, unless this window made it alone.
    w->hide();
    w->deleteLater();
  }
}

void Window::AddChild(Window* child) { children_.push_back(child); }

// Does nothing when the child is not in the list. The loop in ~Window relies on this call to
// shrink the list.
void Window::RemoveChild(Window* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

// Moves the window between the child lists only; an existing Qt widget keeps its parent widget.
// The window goes to the end of the new list, which also sets its place in the transfer record.
void Window::Reparent(Window* newParent) {
  if (parent_ == newParent) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->AddChild(this);
}

// Searches the direct children only; of several with the same id the one added first is found.
Window* Window::ChildWithId(int id) const {
  for (Window* child : children_)
    if (child->id_ == id) return child;
  return nullptr;
}

Window* Window::TopWindow() {
  Window* w = this;
  while (w->parent_) w = w->parent_;
  return w;
}

QWidget* Window::MakeWidget(QWidget* parentWidget) { return new PaintedWidget(this, parentWidget); }

void Window::SetWidget(QWidget* widget) {
  widget_ = widget;
  if (widget) HookWidget(widget);
}

// The filter is a child object of the widget, so Qt deletes it together with the widget and no
// window has to keep track of it.
void Window::HookWidget(QWidget* widget) {
  auto* events = new WindowEvents(this);
  events->setParent(widget);
  widget->installEventFilter(events);
}

// Makes the widget once; a further call on a window that has one returns true and changes nothing.
// The parent should be created first, since its client widget becomes the parent widget here.
bool Window::Create() {
  if (IsWindow()) return true;
  QWidget* parentWidget = parent_ ? parent_->ClientWidget() : nullptr;
  QWidget* widget = MakeWidget(parentWidget);
  if (!widget) return false;
  // Must come before SetupWindow: the children made there ask this window for its client widget.
  SetWidget(widget);
  if (!title_.empty() && widget->isWindow()) widget->setWindowTitle(QString::fromStdString(title_));
  // Applies a name that SetIcon stored before there was a widget.
  if (!iconName_.empty()) SetIcon(iconName_);
  SetupWindow();
  return true;
}

// The children are created before the data goes in, so that the controls have their widgets when
// the record is written to them.
void Window::SetupWindow() {
  CreateChildren();
  TransferData(TransferDirection::Set);
}

void Window::CreateChildren() {
  // Loops over a copy, because creating a child may add windows to children_ and invalidate its
  // iterators. Windows added meanwhile are not visited by this loop.
  std::vector<Window*> children = children_;
  for (Window* child : children)
    if (!child->IsWindow()) child->Create();
}

// Asks the children that have a widget, each of which asks its own; the first refusal ends the
// search and keeps the whole window open.
bool Window::CanClose() {
  std::vector<Window*> children = children_;
  for (Window* child : children)
    if (child->IsWindow() && !child->CanClose()) return false;
  return true;
}

// The order matters: CanClose may still refuse while everything exists, Destroy then takes the
// widget off the screen, and the object itself goes later, when the event loop runs again.
void Window::CloseWindow(int returnValue) {
  if (!CanClose()) return;
  Destroy(returnValue);
  DeleteLater();
}

// Drops the widget pointers of a whole subtree without deleting anything: the widgets go with the
// parent widget that Destroy deletes.
void Window::ForgetWidgets() {
  widget_ = nullptr;
  for (Window* child : children_) child->ForgetWidgets();
}

// Removes the widget but keeps the window object and its children. Timers are stopped first, so
// that none ticks for a window without a widget.
void Window::Destroy(int) {
  GetServices().timer->KillAll(this);
  for (Window* child : children_) child->ForgetWidgets();
  if (QWidget* w = widget_.data()) {
    // Cleared before hiding, so that code run by the hide event already finds this window without
    // a widget.
    widget_ = nullptr;
    w->hide();
    w->deleteLater();
  }
}

// Deletes the window from the event loop, so that a handler of the window can ask for it and still
// return into a living object. Further calls are ignored through deleting_.
void Window::DeleteLater() {
  if (deleting_) return;
  deleting_ = true;
  std::weak_ptr<int> life = life_;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [this, life] {
    // The window may have been deleted directly in the meantime, for example by its parent; the
    // token then prevents a second delete.
    if (!life.expired()) delete this;
  }, Qt::QueuedConnection);
}

void Window::EvSize(int, const Size&) {}
void Window::EvTimer(int) {}
void Window::EvClose() { CloseWindow(); }
void Window::EvSysCommand(int command) {
  QWidget* w = GetWidget();
  if (!w) return;
  switch (command) {
    case SC_MINIMIZE: w->showMinimized(); break;
    case SC_MAXIMIZE: w->showMaximized(); break;
    case SC_RESTORE: w->showNormal(); break;
    // Posted rather than sent, so that the closing starts after the current handler has returned.
    case SC_CLOSE: PostMessage(WM_CLOSE); break;
    default: break;
  }
}

void Window::Paint(DC&, bool, const Rect&) {}
void Window::EvLButtonDown(unsigned, const Point&) {}
void Window::EvLButtonUp(unsigned, const Point&) {}
void Window::EvRButtonDown(unsigned, const Point&) {}
void Window::EvMouseMove(unsigned, const Point&) {}
void Window::EvLButtonDblClk(unsigned, const Point&) {}
void Window::EvRButtonUp(unsigned, const Point&) {}
void Window::EvKeyDown(unsigned, unsigned, unsigned) {}
void Window::EvChar(unsigned, unsigned, unsigned) {}

void Window::SetWindowCursor(int cursorId) {
  QWidget* w = GetWidget();
  if (!w) return;
  // An id other than IDC_WAIT and IDC_SIZE gives the arrow.
  Qt::CursorShape shape = cursorId == IDC_WAIT ? Qt::WaitCursor : cursorId == IDC_SIZE ? Qt::SizeAllCursor : Qt::ArrowCursor;
  w->setCursor(QCursor(shape));
}

// Handles the message before it returns, unlike PostMessage.
LResult Window::SendMessage(std::uint32_t message, WParam wParam, LParam lParam) {
  return WindowProc(message, wParam, lParam);
}

// The parameters are kept by value until the event loop delivers them, so an address carried in
// one must stay valid until then.
void Window::PostMessage(std::uint32_t message, WParam wParam, LParam lParam) {
  PostCall([this, message, wParam, lParam] { SendMessage(message, wParam, lParam); });
}

// Queues a call for the event loop and drops it without notice when the window is gone by then, so
// the call may use this window freely.
void Window::PostCall(std::function<void()> call) {
  std::weak_ptr<int> life = life_;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [life, call = std::move(call)] {
    if (!life.expired()) call();
  }, Qt::QueuedConnection);
}

// A handler set with OnMessage comes first and replaces the default handling altogether; to keep
// that too it has to call DefWindowProc itself.
LResult Window::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
  auto it = messages_.find(message);
  if (it != messages_.end()) {
    auto handler = it->second;  // the handler may replace its own entry
    return handler(wParam, lParam);
  }
  return DefWindowProc(message, wParam, lParam);
}

LResult Window::DefWindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_COMMAND: {
      int id = CommandId(wParam);
      int code = CommandCode(wParam);
      auto it = notifications_.find({id, code});
      // A handler for this exact pair of control id and code takes the message, and EvCommand is
      // then not called. Without one, only code 0 goes on as a command; other codes are dropped.
      if (it != notifications_.end()) {
        auto handler = it->second;
        handler();
        return 0;
      }
      // A click of a button, a menu item or a posted command.
      if (code == 0) EvCommand(id);
      return 0;
    }
    case WM_CLOSE: EvClose(); return 0;
    case WM_TIMER: EvTimer(static_cast<int>(wParam)); return 0;
    // Unpacks what the event filter packed: 31457920 gives width 640 and height 480.
    case WM_SIZE: EvSize(static_cast<int>(wParam), Size{static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF)}); return 0;
    case WM_SYSCOMMAND: EvSysCommand(static_cast<int>(wParam)); return 0;
    case WM_PAINT: UpdateWindow(); return 0;
    default: return 0;
  }
}

bool Window::EvCommand(int id) {
  auto it = commands_.find(id);
  if (it == commands_.end()) return false;
  // Runs a copy, since the handler may set a new one for the same id and would otherwise destroy
  // the function that is running.
  auto handler = it->second;
  handler();
  return true;
}

bool Window::HandlesCommand(int id) const { return commands_.count(id) != 0; }

// Returns false and leaves the enabler untouched when no handler is set for its id, so the caller
// can ask another window.
bool Window::EvCommandEnable(CommandEnabler& enabler) {
  auto it = enablers_.find(enabler.Id());
  if (it == enablers_.end()) return false;
  enabler.MarkHandled();
  // Enabled is the starting state, so a handler only has to act when the command should be
  // disabled.
  enabler.Enable(true);
  it->second(enabler);
  return true;
}

// A second handler for the same id replaces the first. An empty function still counts as handled
// in HandlesCommand and throws when it is run.
void Window::OnCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }
void Window::OnCommandEnable(int id, std::function<void(CommandEnabler&)> handler) { enablers_[id] = std::move(handler); }
void Window::OnNotify(int controlId, int code, std::function<void()> handler) {
  notifications_[{controlId, code}] = std::move(handler);
}
void Window::OnMessage(std::uint32_t message, std::function<LResult(WParam, LParam)> handler) {
  messages_[message] = std::move(handler);
}

void Window::SetTimer(int id, int milliseconds) {
  std::weak_ptr<int> life = life_;
  // Each tick arrives as WM_TIMER, so a handler set with OnMessage can take it before EvTimer. The
  // token is tested in case a tick comes after the window is gone.
  GetServices().timer->Start(this, id, milliseconds, [this, life, id] {
    if (!life.expired()) SendMessage(WM_TIMER, static_cast<WParam>(id));
  });
}

void Window::KillTimer(int id) { GetServices().timer->Kill(this, id); }

void Window::SetCaption(const std::string& title) {
  // Kept even without a widget, so that Create can put it on a top-level window later.
  title_ = title;
  if (QWidget* w = GetWidget()) w->setWindowTitle(QString::fromStdString(title));
}

// Passes the title up from parent to parent; false when the chain ends without a window that takes
// it.
bool Window::SetDocTitle(const std::string& docName, int index) {
  return parent_ && parent_->SetDocTitle(docName, index);
}

std::string Window::GetWindowText() const {
  if (QWidget* w = GetWidget()) return w->windowTitle().toStdString();
  return title_;
}

void Window::Show(bool show) {
  if (QWidget* w = GetWidget()) w->setVisible(show);
}

void Window::ShowWindow(int showCommand) {
  QWidget* w = GetWidget();
  if (!w) return;
  switch (showCommand) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: w->showNormal(); break;
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_MAXIMIZE: w->showMaximized(); break;
    default: w->show(); break;
  }
}

bool Window::IsVisible() const { return GetWidget() && GetWidget()->isVisible(); }
bool Window::IsIconic() const { return GetWidget() && GetWidget()->isMinimized(); }
bool Window::IsZoomed() const { return GetWidget() && GetWidget()->isMaximized(); }

namespace {

// One icon for each picture, shared by every window that shows it, until the application goes:
// Qt keeps the copy of an icon scaled to a title bar in its pixmap cache under the icon's
// identity, so that an icon made anew for each window left one more such copy for every window
// ever shown (a few KB a table or map, until the cache held its 10 MB).
std::map<std::string, QIcon>* sharedIcons = nullptr;

// Setting the pointer back to null lets SharedIcon build a new map, and register this routine
// again, if another application object is created.
void ForgetSharedIcons() {
  delete sharedIcons;
  sharedIcons = nullptr;
}

const QIcon& SharedIcon(const std::string& pictureName) {
  if (!sharedIcons) {
    sharedIcons = new std::map<std::string, QIcon>;
    // Runs while the application object is being destroyed, because pixmaps must not outlive it;
    // an ordinary static map could be destroyed too late.
    qAddPostRoutine(ForgetSharedIcons);
  }
  auto it = sharedIcons->find(pictureName);
  if (it == sharedIcons->end()) {
    const QImage picture = ResourceRegistry::Instance().LoadPicture(pictureName);
    // A missing picture is stored as a null icon, so it is looked up only once. References into
    // the map stay valid when further icons are added.
    it = sharedIcons->emplace(pictureName, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture))).first;
  }
  return it->second;
}

}  // namespace

void Window::SetIcon(const std::string& pictureName) {
  // Stored before the widget test, so that a name set early is applied by Create.
  iconName_ = pictureName;
  QWidget* w = GetWidget();
  if (!w) return;
  const QIcon& icon = SharedIcon(pictureName);
  // Without a picture the widget keeps the icon it has.
  if (!icon.isNull()) w->setWindowIcon(icon);
}

void Window::EnableWindow(bool enable) {
  if (QWidget* w = GetWidget()) w->setEnabled(enable);
}

bool Window::IsWindowEnabled() const { return GetWidget() && GetWidget()->isEnabled(); }

void Window::SetFocus() {
  if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
}

bool Window::HasFocus() const { return GetWidget() && GetWidget()->hasFocus(); }

// Also true when a widget inside this one has the focus, which HasFocus does not report.
bool Window::HasFocusWithin() const {
  QWidget* focused = QApplication::focusWidget();
  return focused && GetWidget() && (focused == GetWidget() || GetWidget()->isAncestorOf(focused));
}

// Only queues a paint, so several calls in a row can end in one painting; UpdateWindow paints
// before it returns.
void Window::Invalidate(bool) {
  QWidget* w = ClientWidget();
  if (!w) return;
  w->update();
  if (QWidget* contents = ContentsOf(w)) contents->update();
}

void Window::UpdateWindow() {
  QWidget* w = ClientWidget();
  if (!w) return;
  w->repaint();
  if (QWidget* contents = ContentsOf(w)) contents->repaint();
}

// The answer is in screen coordinates, with the frame for a top-level window. A child at (10, 20)
// of 100 by 50, in a parent whose corner is at (300, 200), gives 310, 220, 410, 270.
Rect Window::GetWindowRect() const {
  QWidget* w = GetWidget();
  if (!w) return Rect{};
  QRect frame = w->isWindow() ? w->frameGeometry() : w->geometry();
  QPoint topLeft = w->isWindow() ? frame.topLeft() : w->parentWidget()->mapToGlobal(frame.topLeft());
  return Rect{topLeft.x(), topLeft.y(), topLeft.x() + frame.width(), topLeft.y() + frame.height()};
}

Rect Window::GetClientRect() const {
  QWidget* w = ClientWidget();
  if (!w) return Rect{};
  return Rect{0, 0, w->width(), w->height()};
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
  QWidget* w = GetWidget();
  if (!w) return;
  // A fixed-size widget (a dialog from a template) is given the new size as its fixed size.
  auto resize = [w](int width, int height) {
    // Qt holds a widget within its minimum and maximum, so a plain resize would have no effect on
    // one whose limits are equal.
    if (w->minimumSize() == w->maximumSize()) w->setFixedSize(width, height);
    else w->resize(width, height);
  };
  if (IsHosted()) {
    resize(rect.Width(), rect.Height());  // the hosting MDI child places it and fits around it
    // A hidden window hears of its new size only when it is shown, after the host's layout has
    // taken the size back: the host is told now.
    if (!w->isVisible()) {
      // Old and new size are the same here; the event serves only to make the filters on the
      // widget, such as the host's, read the size.
      QResizeEvent resized(w->size(), w->size());
      QCoreApplication::sendEvent(w, &resized);
    }
  } else if (w->isWindow()) {
    // The rectangle is the frame; Qt places the frame by move and sizes the client.
    QSize frameExtra = w->frameGeometry().size() - w->geometry().size();
    w->move(rect.left, rect.top);
    // With a frame 16 wider and 39 higher than the client, a rectangle of 400 by 300 leaves a
    // client of 384 by 261. A rectangle smaller than the frame gives 0, not a negative size.
    resize(std::max(0, rect.Width() - frameExtra.width()), std::max(0, rect.Height() - frameExtra.height()));
  } else {
    w->move(rect.left, rect.top);
    resize(rect.Width(), rect.Height());
  }
  if (repaint) w->repaint();
}

// Without a widget the point comes back unchanged, here and in ClientToScreen.
Point Window::ScreenToClient(Point screen) const {
  QWidget* w = ClientWidget();
  if (!w) return screen;
  QPoint p = w->mapFromGlobal(QPoint(screen.x, screen.y));
  return Point{p.x(), p.y()};
}

Point Window::ClientToScreen(Point client) const {
  QWidget* w = ClientWidget();
  if (!w) return client;
  QPoint p = w->mapToGlobal(QPoint(client.x, client.y));
  return Point{p.x(), p.y()};
}

// Only the address is kept, so the record must live as long as transfers may run. A size of 0
// means unknown and turns off both length checks in TransferData.
void Window::SetTransferBuffer(void* buffer, std::size_t size) {
  transferBuffer_ = buffer;
  transferSize_ = size;
}

// Walks the children in list order and lays their fields out as a compiler lays out a struct, so
// the record's members must stand in the order in which the controls were added.
void Window::TransferData(TransferDirection direction) {
  if (!transferBuffer_) return;
  auto* base = static_cast<unsigned char*>(transferBuffer_);
  std::size_t offset = 0;
  std::size_t recordAlign = 1;
  for (Window* child : children_) {
    if (!child->transferEnabled_) continue;
    std::size_t align = std::max<std::size_t>(1, child->TransferAlignment());
    recordAlign = std::max(recordAlign, align);
    // Rounds up to the field's alignment: after a text of 5 bytes, a number aligned to 8 starts at
    // (5 + 7) / 8 * 8 = 8.
    offset = (offset + align - 1) / align * align;
    // With Size the child only tells how many bytes it takes, so no buffer is passed.
    std::size_t size = child->Transfer(nullptr, TransferDirection::Size);
    // A record shorter than the controls ask for ends the transfer rather than overrun it.
    if (transferSize_ != 0 && offset + size > transferSize_) {
      ReportFailure("the transfer record of " + GetClassName() + " \"" + title_ + "\" has " +
                    std::to_string(transferSize_) + " bytes, fewer than its controls take");
      // Fields before this one have already been transferred and stay so.
      return;
    }
    child->Transfer(base + offset, direction);
    offset += size;
  }
  // A longer record has a field that no control fills: its later fields are not where the
  // controls put them.
  std::size_t end = (offset + recordAlign - 1) / recordAlign * recordAlign;
  if (transferSize_ != 0 && end != transferSize_)
    ReportFailure("the transfer record of " + GetClassName() + " \"" + title_ + "\" has " +
                  std::to_string(transferSize_) + " bytes, its controls take " + std::to_string(end));
}

// A plain window takes no bytes, so it leaves the offset of the next field to alignment alone.
std::size_t Window::Transfer(void*, TransferDirection) { return 0; }

}  // namespace fw
