// MDI frame, client and child over QMainWindow, QMdiArea and QMdiSubWindow.
#include "platform/mdi.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/application.h"
#include "platform/dialog.h"

namespace fw {

namespace {

QMdiArea* Area(const MdiClient* client) { return qobject_cast<QMdiArea*>(client->GetWidget()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// MdiClient

MdiClient::MdiClient() : Window(nullptr) {
  OnCommand(CM_CASCADECHILDREN, [this] { CascadeChildren(); });
  OnCommand(CM_TILECHILDREN, [this] { TileChildren(); });
  OnCommand(CM_TILECHILDRENHORIZ, [this] { TileChildren(); });
  OnCommand(CM_ARRANGEICONS, [this] { ArrangeIcons(); });
  OnCommand(CM_CLOSECHILDREN, [this] { CloseChildren(); });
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
  auto* area = new QMdiArea(parentWidget);
  area->setActivationOrder(QMdiArea::CreationOrder);
  return area;
}

void MdiClient::SetupWindow() {
  Window::SetupWindow();
  QMdiArea* area = Area(this);
  std::weak_ptr<int> life = LifeToken();
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [this, life](QMdiSubWindow* sub) {
    if (life.expired()) return;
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
    if (MdiFrame* frame = Frame()) frame->MergeMenu(child);
}

void MdiClient::ChildGone(MdiChild* child) {
  if (dying_) return;
  if (active_ == child) {
    active_ = nullptr;
    QMdiArea* area = Area(this);
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    MdiChild* next = nullptr;
    if (sub && sub != child->GetWidget()) next = reinterpret_cast<MdiChild*>(sub->property("fwChild").value<quintptr>());
    if (next) ChildActivated(next);
    else if (MdiFrame* frame = Frame()) frame->MergeMenu(nullptr);
  }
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
}

void MdiClient::BroadcastMessage(std::uint32_t message, WParam wParam, LParam lParam) {
  for (MdiChild* child : MdiChildren()) {
    std::weak_ptr<int> life = child->LifeToken();
    if (!life.expired()) child->SendMessage(message, wParam, lParam);
  }
}

void MdiClient::CascadeChildren() {
  if (QMdiArea* area = Area(this)) area->cascadeSubWindows();
}

void MdiClient::TileChildren() {
  if (QMdiArea* area = Area(this)) area->tileSubWindows();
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

bool MdiClient::CloseChildren() {
  auto children = MdiChildren();
  for (MdiChild* child : children)
    if (!child->CanClose()) return false;
  for (MdiChild* child : children) {
    child->Destroy();
    delete child;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// MdiChild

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

QWidget* MdiChild::MakeWidget(QWidget* parentWidget) {
  auto* area = qobject_cast<QMdiArea*>(parentWidget);
  if (!area) return nullptr;
  auto* sub = new QMdiSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setProperty("fwChild", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  sub->setWindowTitle(QString::fromStdString(title_));
  if (shrinkToClient_)
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  area->addSubWindow(sub);
  return sub;
}

void MdiChild::SetupWindow() {
  Window::SetupWindow();
  auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
  if (!sub) return;
  if (clientWindow_ && clientWindow_->GetWidget()) {
    QWidget* inner = clientWindow_->GetWidget();
    QSize innerSize = inner->size();
    sub->setWidget(inner);
    inner->show();
    if (shrinkToClient_) {
      sub->adjustSize();
      QSize frame = sub->size() - sub->widget()->size();
      sub->setFixedSize(innerSize + frame);
    }
  } else if (!shrinkToClient_) {
    sub->resize(400, 300);
  }
  sub->show();
  client_->Activate(this);
}

bool MdiChild::IsActive() const { return client_->GetActiveMdiChild() == this; }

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
  return Window::EvCommand(id);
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
  if (!iconName_.empty()) SetIcon(iconName_);
  BuildMenu(nullptr);
}

void MdiFrame::SetMenuDescr(const MenuDescr& descr) {
  menuDescr_ = descr;
  if (IsWindow()) BuildMenu(nullptr);
}

void MdiFrame::SetIcon(const std::string& pictureName) {
  iconName_ = pictureName;
  if (QWidget* w = GetWidget()) {
    QImage picture = ResourceRegistry::Instance().LoadPicture(pictureName);
    if (!picture.isNull()) w->setWindowIcon(QIcon(QPixmap::fromImage(picture)));
  }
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

void AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items, MdiFrame* frame) {
  for (const MenuItemTemplate& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
      AddItems(sub, item.items, frame);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      int id = item.id;
      std::weak_ptr<int> life = frame->LifeToken();
      QObject::connect(action, &QAction::triggered, action, [frame, life, id] {
        if (!life.expired()) frame->RouteCommand(id);
      });
    }
  }
}

}  // namespace

void MdiFrame::BuildMenu(const MenuDescr* childDescr) {
  QMenuBar* bar = MenuBar();
  if (!bar) return;
  bar->clear();
  auto own = Groups(menuDescr_);
  std::array<std::vector<const MenuItemTemplate*>, 6> merged;
  if (childDescr) merged = Groups(*childDescr);
  for (int g = 0; g < 6; ++g) {
    const auto& popups = (childDescr && childDescr->groupCounts[g] > 0) ? merged[g] : own[g];
    for (const MenuItemTemplate* popup : popups) {
      QMenu* menu = bar->addMenu(QString::fromStdString(popup->text));
      AddItems(menu, popup->items, this);
      std::weak_ptr<int> life = LifeToken();
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, life, menu] {
        if (!life.expired()) UpdateMenu(menu);
      });
    }
  }
}

std::vector<std::string> MdiFrame::MenuTitles() const {
  std::vector<std::string> titles;
  if (QMenuBar* bar = MenuBar())
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
  return titles;
}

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

bool MdiFrame::RouteCommand(int id) {
  if (!QueryCommand(id).IsEnabled()) return false;
  for (Window* target : CommandRoad())
    if (target->EvCommand(id)) return true;
  return false;
}

CommandEnabler MdiFrame::QueryCommand(int id) {
  CommandEnabler enabler(id);
  for (Window* target : CommandRoad()) {
    if (target->EvCommandEnable(enabler)) return enabler;
    if (target->HandlesCommand(id)) {
      enabler.Enable(true);
      return enabler;
    }
  }
  // Nobody on the road handles it: the item is shown disabled.
  enabler.Enable(false);
  return enabler;
}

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
  for (QAction* action : menu->actions()) {
    int id = action->data().toInt();
    if (id == 0 || action->menu()) {
      if (action->menu()) UpdateMenu(action->menu());
      continue;
    }
    CommandEnabler enabler = QueryCommand(id);
    action->setEnabled(enabler.IsEnabled());
    action->setCheckable(enabler.IsChecked());
    action->setChecked(enabler.IsChecked());
  }
  if (windowMenu && client_) {
    auto children = client_->MdiChildren();
    if (!children.empty()) {
      QAction* separator = menu->addSeparator();
      separator->setProperty("fwWindowList", true);
      int n = 1;
      for (MdiChild* child : children) {
        QAction* action = menu->addAction(QString("&%1 %2").arg(n++).arg(QString::fromStdString(child->GetCaption())));
        action->setProperty("fwWindowList", true);
        action->setCheckable(true);
        action->setChecked(child->IsActive());
        std::weak_ptr<int> life = child->LifeToken();
        MdiClient* client = client_;
        QObject::connect(action, &QAction::triggered, action, [client, child, life] {
          if (!life.expired()) client->Activate(child);
        });
      }
    }
  }
}

void MdiFrame::UpdateMenuItems() {
  if (QMenuBar* bar = MenuBar())
    for (QAction* action : bar->actions())
      if (action->menu()) UpdateMenu(action->menu());
}

bool MdiFrame::IsMenuItemEnabled(int id) {
  UpdateMenuItems();
  QMenuBar* bar = MenuBar();
  if (!bar) return false;
  std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
    for (QAction* action : menu->actions()) {
      if (action->menu()) {
        if (QAction* found = find(action->menu())) return found;
      } else if (action->data().toInt() == id) {
        return action;
      }
    }
    return nullptr;
  };
  for (QAction* action : bar->actions())
    if (action->menu())
      if (QAction* found = find(action->menu())) return found->isEnabled();
  return false;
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
