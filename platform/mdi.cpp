// MDI frame, client and child over QMainWindow, QMdiArea and QMdiSubWindow.
#include "platform/mdi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/windowevents.h"

namespace fw {

namespace {

QMdiArea* Area(const MdiClient* client) { return qobject_cast<QMdiArea*>(client->GetWidget()); }

// The client's area: the children's background, then the client's own Paint over it.
class ClientArea : public QMdiArea {
 public:
  ClientArea(MdiClient* owner, QWidget* parent) : QMdiArea(parent), owner_(owner), life_(owner->LifeToken()) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QMdiArea::paintEvent(event);
    if (!life_.expired()) PaintWindowOn(*owner_, viewport(), event->rect());
  }

 private:
  MdiClient* owner_;
  std::weak_ptr<int> life_;
};

// An active child keeps the keyboard focus inside it, so that its access keys work: when the
// control that had it is gone or disabled (the name field of a protected species), the first
// control in the tab order that takes the focus gets it.
void FocusFirstControl(QWidget* sub) {
  if (!sub || !sub->isVisible() || sub->isMinimized()) return;
  auto usable = [sub](QWidget* w) {
    return w && w != sub && sub->isAncestorOf(w) && w->isEnabled() && w->isVisible() &&
           (w->focusPolicy() & Qt::TabFocus);
  };
  QWidget* focused = QApplication::focusWidget();
  if (focused && focused != sub && sub->isAncestorOf(focused) && focused->isEnabled()) return;
  if (!focused && usable(sub->focusWidget())) return;  // the frame is inactive: it gets it back
  for (QWidget* w = sub->nextInFocusChain(); w && w != sub; w = w->nextInFocusChain())
    if (usable(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
}

// The first control of the child that the access key (Alt and a letter) reaches: a label's
// buddy, a button, a group box's next control; null when none of the child's controls has it.
QWidget* AccessKeyControl(QWidget* sub, const QKeySequence& key) {
  for (QWidget* w : sub->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled()) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->buddy() || !label->buddy()->isEnabled() || !label->buddy()->isVisible()) continue;
      text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      text = box->title();
    }
    if (!text.isEmpty() && QKeySequence::mnemonic(text) == key) return w;
  }
  return nullptr;
}

// While the focus is in the active child, its controls' access keys come before the frame's
// menu titles that share them (Alt+S for "&Species" and for "Parameter &Set" of a species
// editor): the menu bar hands such a shortcut on to the child's control.
class ChildAccessKeysFirst : public QObject {
 public:
  ChildAccessKeysFirst(MdiClient* client, QObject* parent)
      : QObject(parent), client_(client), life_(client->LifeToken()) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Shortcut || life_.expired()) return false;
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    MdiChild* child = client_->GetActiveMdiChild();
    QWidget* sub = child ? child->GetWidget() : nullptr;
    QWidget* focused = QApplication::focusWidget();
    if (!shortcut->isAmbiguous() || !sub || !focused || !sub->isAncestorOf(focused)) return false;
    QWidget* control = AccessKeyControl(sub, shortcut->key());
    if (!control) return false;
    if (auto* label = qobject_cast<QLabel*>(control)) {
      label->buddy()->setFocus(Qt::ShortcutFocusReason);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
      button->animateClick();
    } else {
      // A group box passes its access key on to the control after it.
      QShortcutEvent forward(shortcut->key(), 0, false);
      QCoreApplication::sendEvent(control, &forward);
    }
    return true;
  }

 private:
  MdiClient* client_;
  std::weak_ptr<int> life_;
};

// Ctrl+F4 pressed anywhere in the frame's window closes the active child as its close button
// does (WM_CLOSE, so through its own question).
class ActiveChildCloseKey : public QObject {
 public:
  ActiveChildCloseKey(MdiClient* client, QWidget* frame)
      : QObject(frame), client_(client), frame_(frame), life_(client->LifeToken()) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (life_.expired() || key->key() != Qt::Key_F4 || key->modifiers() != Qt::ControlModifier || !widget ||
        widget->window() != frame_)
      return false;
    event->accept();
    if (event->type() == QEvent::KeyPress)
      if (MdiChild* child = client_->GetActiveMdiChild()) child->SendMessage(WM_CLOSE);
    return true;
  }

 private:
  MdiClient* client_;
  QWidget* frame_;
  std::weak_ptr<int> life_;
};

}  // namespace

MdiFrame* MainMdiFrame() {
  Application* app = GetApplication();
  return app ? dynamic_cast<MdiFrame*>(app->GetMainWindow()) : nullptr;
}

MdiClient* MainMdiClient() {
  MdiFrame* frame = MainMdiFrame();
  return frame ? frame->GetClient() : nullptr;
}

void BroadcastToMdiChildren(std::uint32_t message, WParam wParam, LParam lParam) {
  if (MdiClient* client = MainMdiClient()) client->BroadcastMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// MdiClient

MdiClient::MdiClient() : Window(nullptr) {
  OnCommand(CM_CASCADECHILDREN, [this] { CascadeChildren(); });
  OnCommand(CM_TILECHILDREN, [this] { TileChildren(); });
  OnCommand(CM_TILECHILDRENHORIZ, [this] { TileChildren(); });
  OnCommand(CM_ARRANGEICONS, [this] { ArrangeIcons(); });
  OnCommand(CM_CLOSECHILDREN, [this] { CloseChildren(); });
  // The window commands have nothing to act on while no child is shown.
  for (int command : {CM_CASCADECHILDREN, CM_TILECHILDREN, CM_TILECHILDRENHORIZ, CM_ARRANGEICONS, CM_CLOSECHILDREN})
    OnCommandEnable(command, [this](CommandEnabler& enabler) { enabler.Enable(HasShownChild()); });
  OnMessage(WM_MDIACTIVATE, [this](WParam w, LParam) -> LResult {
    Activate(reinterpret_cast<MdiChild*>(w));
    return 0;
  });
  OnMessage(WM_MDIRESTORE, [this](WParam w, LParam) -> LResult {
    auto* child = reinterpret_cast<MdiChild*>(w);
    auto children = MdiChildren();
    if (std::find(children.begin(), children.end(), child) != children.end() && child->GetWidget())
      child->GetWidget()->showNormal();
    return 0;
  });
}

MdiClient::~MdiClient() {
  // The children go while this is still a client, so their farewells find one.
  dying_ = true;
  active_ = nullptr;
  while (!Children().empty()) delete Children().back();
}

QWidget* MdiClient::MakeWidget(QWidget* parentWidget) {
  auto* area = new ClientArea(this, parentWidget);
  area->setActivationOrder(QMdiArea::CreationOrder);
  // A child beyond the client's edge is reached by scrolling; with scroll bars the area also
  // neither grows its frame to tile children nor asks the frame for their minimum size.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A maximised child stays maximised when another is activated, and the other keeps its own
  // size: the area would otherwise maximise every child that comes to the front, a dialog child
  // or one still being made included, and restore it to the size it had before it had one.
  area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  return area;
}

QWidget* MdiClient::ClientWidget() const {
  QMdiArea* area = Area(this);
  return area ? area->viewport() : GetWidget();
}

void MdiClient::SetupWindow() {
  Window::SetupWindow();
  QMdiArea* area = Area(this);
  std::weak_ptr<int> life = LifeToken();
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [this, life](QMdiSubWindow* sub) {
    if (life.expired()) return;
    // A child made hidden is not active until it is shown.
    if (sub && !sub->isVisible() && !sub->isMinimized()) return;
    MdiChild* child = nullptr;
    if (sub) child = reinterpret_cast<MdiChild*>(sub->property("fwChild").value<quintptr>());
    // The area reports no active child while the whole frame is inactive; that is no change.
    if (!child && !MdiChildren().empty() && active_) return;
    ChildActivated(child);
  });
}

std::vector<MdiChild*> MdiClient::MdiChildren() const {
  std::vector<MdiChild*> out;
  for (Window* child : Children())
    if (auto* mdi = dynamic_cast<MdiChild*>(child))
      if (mdi->IsWindow()) out.push_back(mdi);
  return out;
}

MdiChild* MdiClient::GetActiveMdiChild() const { return active_; }

MdiFrame* MdiClient::Frame() const { return dynamic_cast<MdiFrame*>(Parent()); }

void MdiClient::ChildActivated(MdiChild* child) {
  if (child == active_) return;
  MdiChild* previous = active_;
  active_ = child;
  std::weak_ptr<int> previousLife = previous ? previous->LifeToken() : std::weak_ptr<int>();
  if (previous && !previousLife.expired())
    previous->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(previous), reinterpret_cast<LParam>(child));
  if (child && active_ == child)
    child->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(previous), reinterpret_cast<LParam>(child));
  if (active_ == child)
    if (MdiFrame* frame = Frame()) {
      frame->MergeMenu(child);
      frame->ShowActiveChild(child);
    }
  if (child && active_ == child) FocusFirstControl(child->GetWidget());
}

bool MdiClient::HasShownChild() const {
  for (MdiChild* child : MdiChildren())
    if (child->IsVisible() || child->IsIconic()) return true;
  return false;
}

void MdiClient::ChildGone(MdiChild* child) {
  if (dying_) return;
  // The last child gone: the whole empty area is painted afresh, not only the parts that the
  // closing windows uncover.
  const auto children = MdiChildren();
  if (std::all_of(children.begin(), children.end(), [child](const MdiChild* c) { return c == child; })) Invalidate();
  if (active_ == child) {
    active_ = nullptr;
    QMdiArea* area = Area(this);
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    MdiChild* next = nullptr;
    if (sub && sub != child->GetWidget() && (sub->isVisible() || sub->isMinimized()))
      next = reinterpret_cast<MdiChild*>(sub->property("fwChild").value<quintptr>());
    if (next) {
      ChildActivated(next);
    } else if (MdiFrame* frame = Frame()) {
      frame->MergeMenu(nullptr);
      frame->ShowActiveChild(nullptr);
    }
  }
}

void MdiClient::ActivateNext(bool previous) {
  std::vector<MdiChild*> shown;
  for (MdiChild* child : MdiChildren())
    if (child->IsVisible() || child->IsIconic()) shown.push_back(child);
  if (shown.empty()) return;
  const auto at = std::find(shown.begin(), shown.end(), active_);
  const std::size_t count = shown.size();
  std::size_t next = 0;
  if (at == shown.end()) next = previous ? count - 1 : 0;
  else next = (static_cast<std::size_t>(at - shown.begin()) + (previous ? count - 1 : 1)) % count;
  Activate(shown[next]);
}

void MdiClient::Activate(MdiChild* child) {
  auto children = MdiChildren();
  if (std::find(children.begin(), children.end(), child) == children.end()) return;
  QMdiArea* area = Area(this);
  auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget());
  if (!area || !sub) return;
  if (area->activeSubWindow() == sub) ChildActivated(child);  // re-taking a refused activation
  else area->setActiveSubWindow(sub);
  // The area may not report when the frame itself is inactive (offscreen): report ourselves.
  ChildActivated(child);
  if (child->creating_ || !sub->isVisible()) return;
  // The active child is the one in front, also when the area had it active already (the focus
  // went back into an editor that refused to lose the activation, behind the one clicked).
  if (active_ == child) sub->raise();
  if (!child->placed_) child->PlaceInsideView();
  else ScrollIntoView(child);
}

void MdiClient::ScrollIntoView(MdiChild* child) {
  QMdiArea* area = Area(this);
  QWidget* sub = child->GetWidget();
  if (!area || !sub || sub->isMaximized() || sub->isMinimized()) return;
  // The distance the view must move so that the child lies in it; its top left corner wins
  // when it is larger than the view.
  auto shift = [](int start, int length, int viewLength) {
    int by = 0;
    if (start + length > viewLength) by = start + length - viewLength;
    if (start - by < 0) by = start;
    return by;
  };
  const QRect view = area->viewport()->rect();
  const QRect frame = sub->geometry();
  const int dx = shift(frame.left(), frame.width(), view.width());
  const int dy = shift(frame.top(), frame.height(), view.height());
  QScrollBar* horizontal = area->horizontalScrollBar();
  QScrollBar* vertical = area->verticalScrollBar();
  if (dx != 0) horizontal->setValue(horizontal->value() + dx);
  if (dy != 0) vertical->setValue(vertical->value() + dy);
}

void MdiClient::BroadcastMessage(std::uint32_t message, WParam wParam, LParam lParam) {
  // A child may delete another while the message goes round: every child's life is taken before
  // the first is sent to, and a child is reached only while it lives.
  std::vector<std::pair<MdiChild*, std::weak_ptr<int>>> children;
  for (MdiChild* child : MdiChildren()) children.emplace_back(child, child->LifeToken());
  for (const auto& [child, life] : children)
    if (!life.expired()) child->SendMessage(message, wParam, lParam);
}

namespace {

// The children that Cascade and Tile arrange, in the order given: shown and not minimised; a
// maximised one is restored first.
std::vector<QMdiSubWindow*> ArrangedChildren(QMdiArea* area, QMdiArea::WindowOrder order) {
  std::vector<QMdiSubWindow*> out;
  for (QMdiSubWindow* sub : area->subWindowList(order)) {
    if (!sub->isVisible() || sub->isMinimized()) continue;
    if (sub->isMaximized()) sub->showNormal();
    out.push_back(sub);
  }
  return out;
}

bool HasFixedSize(const QWidget* sub) { return sub->minimumSize() == sub->maximumSize(); }

// Puts the child in the rectangle of the view: a child of fixed size (a dialog) keeps its size
// and goes to the rectangle's top left corner, as far inside the view as it fits.
void PutInCell(QMdiSubWindow* sub, const QRect& cell, const QRect& view) {
  if (!HasFixedSize(sub)) {
    sub->setGeometry(cell);
    return;
  }
  const int left = std::max(0, std::min(cell.left(), view.width() - sub->width()));
  const int top = std::max(0, std::min(cell.top(), view.height() - sub->height()));
  sub->move(left, top);
}

// Restoring a maximised child activates it: the child that was active stays so, in front.
void KeepActive(MdiClient& client, MdiChild* child) {
  if (!child || !child->GetWidget()) return;
  child->GetWidget()->raise();
  if (client.GetActiveMdiChild() != child) client.Activate(child);
}

}  // namespace

// Both arrange the children inside the visible client as it is; neither changes the frame's
// size (the area's own arrangements grow the frame to fit fixed-size children).
void MdiClient::CascadeChildren() {
  QMdiArea* area = Area(this);
  if (!area) return;
  MdiChild* const active = active_;
  const std::vector<QMdiSubWindow*> children = ArrangedChildren(area, QMdiArea::StackingOrder);
  if (children.empty()) return;
  const QRect view = area->viewport()->rect();
  const QStyle* style = area->style();
  const int step = std::max(8, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, children.front()) +
                                   style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, children.front()));
  // A new round starts at the top left once the offsets reach half the view.
  const int perRound = std::max(1, std::min(view.width(), view.height()) / 2 / step);
  const int steps = std::min(static_cast<int>(children.size()), perRound) - 1;
  const QSize size(std::max(view.width() / 2, view.width() - steps * step),
                   std::max(view.height() / 2, view.height() - steps * step));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const int offset = static_cast<int>(i % perRound) * step;
    PutInCell(children[i], QRect(QPoint(offset, offset), size), view);
    children[i]->raise();  // back to front
  }
  KeepActive(*this, active);
}

void MdiClient::TileChildren() {
  QMdiArea* area = Area(this);
  if (!area) return;
  MdiChild* const active = active_;
  const std::vector<QMdiSubWindow*> children = ArrangedChildren(area, QMdiArea::CreationOrder);
  const int count = static_cast<int>(children.size());
  if (count == 0) return;
  const QRect view = area->viewport()->rect();
  // Rows of equal height; the last row's fewer children share its width.
  int columns = 1;
  while (columns * columns < count) ++columns;
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int inRow = row < rows - 1 ? columns : count - columns * (rows - 1);
    const int column = i % columns;
    const int left = view.width() * column / inRow;
    const int top = view.height() * row / rows;
    const QRect cell(left, top, view.width() * (column + 1) / inRow - left, view.height() * (row + 1) / rows - top);
    PutInCell(children[static_cast<std::size_t>(i)], cell, view);
  }
  KeepActive(*this, active);
}

void MdiClient::ArrangeIcons() {
  QMdiArea* area = Area(this);
  if (!area) return;
  // Minimised children in a row along the bottom of the client.
  int x = 0;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    sub->move(x, area->viewport()->height() - sub->height());
    x += sub->width();
  }
}

bool MdiClient::CanClose() {
  // The child in front first: a question about another one brings that one to the front.
  std::vector<MdiChild*> children = MdiChildren();
  std::stable_partition(children.begin(), children.end(), [this](const MdiChild* c) { return c == active_; });
  std::vector<std::weak_ptr<int>> lives;
  for (MdiChild* child : children) lives.push_back(child->LifeToken());
  for (std::size_t i = 0; i < children.size(); ++i)
    if (!lives[i].expired() && children[i]->IsWindow() && !children[i]->CanClose()) return false;
  return true;
}

bool MdiClient::CloseChildren() {
  if (!CanClose()) return false;
  for (MdiChild* child : MdiChildren()) {
    child->Destroy();
    delete child;
  }
  return true;
}

void MdiClient::DestroyChildren() {
  for (MdiChild* child : MdiChildren()) child->Destroy();
}

// ---------------------------------------------------------------------------------------------
// MdiChild

// Events of the child's client area: its size changes become the child's WM_SIZE, and a hosted
// window that changed its own size has the child fit around it.
class ChildAreaEvents : public QObject {
 public:
  explicit ChildAreaEvents(MdiChild* owner) : owner_(owner), life_(owner->LifeToken()) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && !life_.expired()) owner_->ClientResized();
    return false;
  }

 private:
  MdiChild* owner_;
  std::weak_ptr<int> life_;
};

MdiChild::MdiChild(MdiClient& parent, const std::string& title, Window* clientWindow, bool shrinkToClient)
    : Window(&parent, title), client_(&parent), clientWindow_(clientWindow), shrinkToClient_(shrinkToClient) {
  if (clientWindow_) {
    // The hosted window becomes this child's own child.
    clientWindow_->Reparent(this);
    clientWindow_->SetHosted(true);
  }
}

MdiChild::~MdiChild() {
  if (client_) client_->ChildGone(this);
}

bool MdiChild::SetDocTitle(const std::string& docName, int index) {
  std::string shown = GetCaption();
  if (index >= 0 && !docName.empty()) {
    shown += " - " + docName;
    if (index > 0) shown += ":" + std::to_string(index);
  }
  if (QWidget* w = GetWidget()) w->setWindowTitle(QString::fromStdString(shown));
  return true;
}

QWidget* MdiChild::MakeWidget(QWidget*) {
  QMdiArea* area = Area(client_);
  if (!area) return nullptr;
  auto* sub = new QMdiSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setProperty("fwChild", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  sub->setWindowTitle(QString::fromStdString(title_));
  if (shrinkToClient_)
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Without a hosted window the child paints its own client area.
  if (!clientWindow_) sub->setWidget(MakePaintedWidget(this, nullptr));
  area->addSubWindow(sub);
  sub->hide();  // shown once it is set up, unless it is made hidden
  return sub;
}

QWidget* MdiChild::ClientWidget() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
  return sub && sub->widget() ? sub->widget() : GetWidget();
}

void MdiChild::SetupWindow() {
  Window::SetupWindow();
  auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
  if (!sub) return;
  if (clientWindow_ && clientWindow_->GetWidget()) {
    sub->setWidget(clientWindow_->GetWidget());
    // Showing the hosted window shows the sub-window too, and would make a child that is to
    // stay hidden the active one; it then appears with the sub-window.
    if (visibleOnCreate_) clientWindow_->GetWidget()->show();
  }
  bool fitsClient = clientWindow_ && shrinkToClient_;
  if (QWidget* inner = sub->widget()) {
    sub->adjustSize();
    QMargins frame = sub->contentsMargins();
    frameExtra_ = Size{frame.left() + frame.right(), frame.top() + frame.bottom()};
    if (fitsClient) sub->setFixedSize(inner->size() + QSize(frameExtra_.cx, frameExtra_.cy));
    // Sizes are reported from the client area, which the sub-window's frame surrounds.
    if (auto* events = sub->findChild<WindowEvents*>(QString(), Qt::FindDirectChildrenOnly))
      events->ReportResize(false);
    auto* areaEvents = new ChildAreaEvents(this);
    areaEvents->setParent(sub);
    inner->installEventFilter(areaEvents);
  }
  if (hasInitialRect_) {
    if (fitsClient) sub->move(initialRect_.left, initialRect_.top);
    else sub->setGeometry(initialRect_.left, initialRect_.top, initialRect_.Width(), initialRect_.Height());
  } else if (!clientWindow_) {
    sub->resize(400, 300);
  }
  // A hosted window of a child made hidden takes the child's size now, not only once shown, so
  // that what it is filled with measures it at its real size.
  if (!visibleOnCreate_ && clientWindow_ && !fitsClient && sub->widget())
    sub->widget()->resize(sub->size() - QSize(frameExtra_.cx, frameExtra_.cy));
  if (visibleOnCreate_) {
    sub->show();
    client_->Activate(this);
  } else {
    sub->hide();  // taking in a hosted window shows the sub-window
  }
}

void MdiChild::ClientResized() {
  auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
  QWidget* inner = sub ? sub->widget() : nullptr;
  if (!inner) return;
  if (clientWindow_) {
    // The hosted window's size decides the child's. The frame is measured as it is now: a child
    // maximised straight from hidden has none yet before it reports itself maximised, and adding
    // the frame it had would grow it on every resize.
    const QMargins frame = sub->contentsMargins();
    QSize want = inner->size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (shrinkToClient_) {
      if (sub->minimumSize() != want || sub->maximumSize() != want) sub->setFixedSize(want);
    } else if (sub->size() != want && !sub->isMaximized() && !sub->isMinimized()) {
      sub->resize(want);
    }
  }
  int type = sub->isMinimized() ? SIZE_MINIMIZED : (sub->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
  SendMessage(WM_SIZE, static_cast<WParam>(type),
              static_cast<LParam>((inner->height() << 16) | (inner->width() & 0xFFFF)));
}

bool MdiChild::IsActive() const { return client_->GetActiveMdiChild() == this; }

bool MdiChild::Create() {
  creating_ = true;
  const bool made = Window::Create();
  creating_ = false;
  if (made && IsVisible()) PlaceInsideView();
  return made;
}

void MdiChild::PlaceInsideView() {
  QWidget* sub = GetWidget();
  QMdiArea* area = Area(client_);
  if (!sub || !area || placed_) return;
  placed_ = true;
  if (sub->isMaximized() || sub->isMinimized()) return;
  const QRect view = area->viewport()->rect();
  const QRect frame = sub->geometry();
  const int left = std::max(0, std::min(frame.left(), view.width() - frame.width()));
  const int top = std::max(0, std::min(frame.top(), view.height() - frame.height()));
  if (left != frame.left() || top != frame.top()) sub->move(left, top);
}

void MdiChild::EvMDIActivate(MdiChild*, MdiChild*) {}

void MdiChild::RefuseDeactivation() {
  client_->PostMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(this));
}

LResult MdiChild::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
  if (message == WM_MDIACTIVATE && !HasMessageHandler(message)) {
    EvMDIActivate(reinterpret_cast<MdiChild*>(lParam), reinterpret_cast<MdiChild*>(wParam));
    return 0;
  }
  // The program's own messages that this child does not answer go on to the window it hosts.
  if (message >= WM_USER && !HasMessageHandler(message) && clientWindow_ && clientWindow_->IsWindow())
    return clientWindow_->SendMessage(message, wParam, lParam);
  return Window::WindowProc(message, wParam, lParam);
}

bool MdiChild::EvCommand(int id) {
  if (Window::EvCommand(id)) return true;
  return clientWindow_ && clientWindow_->IsWindow() && clientWindow_->EvCommand(id);
}

void MdiChild::CloseWindow(int returnValue) {
  if (!CanClose()) return;
  Destroy(returnValue);
  DeleteLater();
}

void MdiChild::Destroy(int returnValue) {
  client_->ChildGone(this);
  Window::Destroy(returnValue);
}

// ---------------------------------------------------------------------------------------------
// MdiFrame

MdiFrame::MdiFrame(const std::string& title, MdiClient* client) : Window(nullptr, title), client_(client) {
  if (client_) client_->Reparent(this);
  OnCommand(CM_EXIT, [this] { PostMessage(WM_CLOSE); });
}

MdiFrame::~MdiFrame() = default;

QWidget* MdiFrame::MakeWidget(QWidget*) {
  auto* main = new QMainWindow;
  main->resize(1000, 700);
  return main;
}

void MdiFrame::SetupWindow() {
  Window::SetupWindow();  // creates the client
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  if (client_ && client_->GetWidget()) main->setCentralWidget(client_->GetWidget());
  if (client_) main->menuBar()->installEventFilter(new ChildAccessKeysFirst(client_, main->menuBar()));
  BuildMenu(nullptr);
  if (!client_) return;
  // The MDI system keys, wherever the focus is in the frame (a modal dialog is a window of its
  // own, which they do not reach).
  std::weak_ptr<int> life = LifeToken();
  auto systemKey = [main, life](QKeyCombination key, std::function<void()> act) {
    auto* shortcut = new QShortcut(QKeySequence(key), main);
    shortcut->setContext(Qt::WindowShortcut);
    // A sub-window's own close action may share Ctrl+F4; the frame's key is the one that acts.
    auto run = [life, act = std::move(act)] {
      if (!life.expired()) act();
    };
    QObject::connect(shortcut, &QShortcut::activated, main, run);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, main, run);
  };
  // Ctrl+F4 is also the key of each sub-window's own close action, which would make the frame's
  // key ambiguous: the frame takes it first, as the key it overrides.
  auto* closeKey = new ActiveChildCloseKey(client_, main);
  qApp->installEventFilter(closeKey);
  systemKey(Qt::CTRL | Qt::Key_F6, [this] { client_->ActivateNext(); });
  systemKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F6, [this] { client_->ActivateNext(true); });
}

void MdiFrame::SetMenuDescr(const MenuDescr& descr) {
  menuDescr_ = descr;
  if (IsWindow()) BuildMenu(nullptr);
}

QMenuBar* MdiFrame::MenuBar() const {
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  return main ? main->menuBar() : nullptr;
}

void MdiFrame::MergeMenu(const MdiChild* child) {
  if (!IsWindow()) return;
  const MenuDescr* descr = child && !child->GetMenuDescr().IsEmpty() ? &child->GetMenuDescr() : nullptr;
  BuildMenu(descr);
}

namespace {

// The popups of a menu by merge group.
std::array<std::vector<const MenuItemTemplate*>, 6> Groups(const MenuDescr& descr) {
  std::array<std::vector<const MenuItemTemplate*>, 6> groups;
  const MenuTemplate* menu = ResourceRegistry::Instance().FindMenu(descr.menuName);
  if (!menu) return groups;
  std::size_t next = 0;
  for (int g = 0; g < 6; ++g)
    for (int n = 0; n < descr.groupCounts[g] && next < menu->popups.size(); ++n) groups[g].push_back(&menu->popups[next++]);
  return groups;
}

}  // namespace

MenuRoad MdiFrame::Road() {
  return MenuRoad{[this](int id) { RouteCommand(id); }, [this](int id) { return QueryCommand(id); }};
}

void MdiFrame::BuildMenu(const MenuDescr* childDescr) {
  QMenuBar* bar = MenuBar();
  if (!bar) return;
  // The popups of the menu shown until now go with it (clearing the bar only takes their
  // entries away), once what runs now is done: a command of one of them may be what changes it.
  for (QMenu* popup : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) popup->deleteLater();
  bar->clear();
  auto own = Groups(menuDescr_);
  std::array<std::vector<const MenuItemTemplate*>, 6> merged;
  if (childDescr) merged = Groups(*childDescr);
  std::vector<const MenuItemTemplate*> popups;
  for (int g = 0; g < 6; ++g) {
    const auto& group = (childDescr && childDescr->groupCounts[g] > 0) ? merged[g] : own[g];
    popups.insert(popups.end(), group.begin(), group.end());
  }
  AddMenuPopups(bar, popups, Road(), LifeToken());
  // The list of open children joins the popup of the window commands when it opens.
  std::weak_ptr<int> life = LifeToken();
  for (QAction* action : bar->actions())
    if (QMenu* menu = action->menu())
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, life, menu] {
        if (!life.expired()) UpdateMenu(menu);
      });
}

std::vector<std::string> MdiFrame::MenuTitles() const { return MenuBarTitles(MenuBar()); }

std::vector<Window*> MdiFrame::CommandRoad() {
  std::vector<Window*> road;
  if (MdiChild* child = client_ ? client_->GetActiveMdiChild() : nullptr) {
    if (Window* hosted = child->GetClientWindow()) road.push_back(hosted);
    road.push_back(child);
  }
  road.push_back(this);
  if (client_) road.push_back(client_);
  if (Application* app = GetApplication()) road.push_back(app);
  return road;
}

bool MdiFrame::RouteCommand(int id) { return RouteCommandAlong(CommandRoad(), id); }

CommandEnabler MdiFrame::QueryCommand(int id) { return QueryCommandAlong(CommandRoad(), id); }

void MdiFrame::UpdateMenu(QMenu* menu) {
  // The list of open children at the end of the popup that holds the window commands.
  bool windowMenu = false;
  for (QAction* action : menu->actions()) {
    if (action->property("fwWindowList").toBool()) {
      menu->removeAction(action);
      action->deleteLater();
      continue;
    }
    if (action->data().toInt() == CM_CASCADECHILDREN) windowMenu = true;
  }
  fw::UpdateMenuItems(menu, Road());
  if (!windowMenu || !client_) return;
  std::vector<MdiChild*> shown;
  for (MdiChild* child : client_->MdiChildren())
    if (child->IsVisible() || child->IsIconic()) shown.push_back(child);
  if (shown.empty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty("fwWindowList", true);
  int n = 1;
  for (MdiChild* child : shown) {
    QAction* action = menu->addAction(QString("&%1 %2").arg(n++).arg(QString::fromStdString(child->GetWindowText())));
    action->setProperty("fwWindowList", true);
    action->setCheckable(true);
    action->setChecked(child->IsActive());
    std::weak_ptr<int> life = child->LifeToken();
    MdiClient* client = client_;
    // A child chosen from its icon comes out of it, as in every MDI program.
    QObject::connect(action, &QAction::triggered, action, [client, child, life] {
      if (life.expired()) return;
      if (child->IsIconic()) child->ShowWindow(SW_RESTORE);
      client->Activate(child);
    });
  }
}

void MdiFrame::UpdateMenuItems() {
  if (QMenuBar* bar = MenuBar())
    for (QAction* action : bar->actions())
      if (action->menu()) UpdateMenu(action->menu());
}

bool MdiFrame::IsMenuItemEnabled(int id) {
  UpdateMenuItems();
  QAction* action = FindMenuAction(MenuBar(), id);
  return action && action->isEnabled();
}

std::string MdiFrame::GetMenuItemText(int id) {
  UpdateMenuItems();
  QAction* action = FindMenuAction(MenuBar(), id);
  return action ? action->text().toStdString() : std::string();
}

void MdiFrame::Destroy(int returnValue) {
  if (client_ && client_->IsWindow()) client_->DestroyChildren();
  Window::Destroy(returnValue);
}

void MdiFrame::ShowActiveChild(const MdiChild* active) {
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  if (!main) return;
  auto* sub = active ? qobject_cast<QMdiSubWindow*>(active->GetWidget()) : nullptr;
  const bool maximised = sub && sub->isMaximized();
  // The area leaves a maximised child's controls in the menu bar when a child that is not
  // maximised becomes active; they would act on the child behind it.
  if (QMenuBar* bar = main->menuBar()) {
    const std::pair<Qt::Corner, QWidget*> corners[] = {
        {Qt::TopLeftCorner, maximised ? sub->maximizedSystemMenuIconWidget() : nullptr},
        {Qt::TopRightCorner, maximised ? sub->maximizedButtonsWidget() : nullptr}};
    for (const auto& [corner, own] : corners) {
      QWidget* shown = bar->cornerWidget(corner);
      if (shown == own) continue;
      if (shown) shown->hide();
      bar->setCornerWidget(own, corner);
      if (own) own->show();
    }
  }
  const QString caption = QString::fromStdString(GetCaption());
  const QString shown = maximised ? caption + " - [" + sub->windowTitle() + "]" : caption;
  if (main->windowTitle() != shown) main->setWindowTitle(shown);
}

void MdiFrame::EvClose() {
  Application* app = GetApplication();
  if (app && app->GetMainWindow() == this) {
    if (!app->CanClose()) return;
    Destroy();
    app->EndLoop(0);
    return;
  }
  CloseWindow();
}

}  // namespace fw
