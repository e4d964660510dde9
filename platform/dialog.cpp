// fw::Dialog: template building, modal loop with test scripts and watchdog, OK and Cancel.
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/dialogbuilder.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "platform/windowevents.h"

namespace fw {

namespace {

// The dialog widget: Escape and the close box come to the dialog as IDCANCEL.
class DialogWidget : public QDialog {
 public:
  // Keeps the owner's life token next to the raw pointer, because Qt may still deliver a key or
  // close event after the Dialog object is gone.
  DialogWidget(Dialog* owner, QWidget* parent)
      : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
        owner_(owner), life_(owner->LifeToken()) {}
  // Does not call QDialog::reject, so the widget stays open until the owner ends it through
  // done(). Escape and the close box thus take the same command path as a Cancel button.
  void reject() override {
    if (!life_.expired()) owner_->SendMessage(WM_COMMAND, MakeCommand(IDCANCEL));
  }
  void accept() override {
    if (!life_.expired()) owner_->SendMessage(WM_COMMAND, MakeCommand(IDOK));
  }

 private:
  Dialog* owner_;
  std::weak_ptr<int> life_;
};

}  // namespace

// The handlers call the virtual CmOk and CmCancel, so an override in a derived dialog takes effect
// for buttons and keys alike.
Dialog::Dialog(Window* parent, const std::string& resourceName) : Window(parent), resourceName_(resourceName) {
  OnCommand(IDOK, [this] { CmOk(); });
  OnCommand(IDCANCEL, [this] { CmCancel(); });
}

Dialog::~Dialog() = default;

const DialogTemplate* Dialog::Template() const { return ResourceRegistry::Instance().FindDialog(resourceName_); }

QWidget* Dialog::MakeWidget(QWidget* parentWidget) {
  const DialogTemplate* dialog = Template();
  if (!dialog) {
    ReportFailure("no dialog template named " + resourceName_);
    return nullptr;
  }
  // A dialog is a window of its own over its parent's top window, unless an MDI child hosts it.
  QWidget* owner = parentWidget ? (IsHosted() ? parentWidget : parentWidget->window()) : nullptr;
  auto* widget = new DialogWidget(this, owner);
  // Drops the top-level flags given by the constructor, so that the widget is embedded in its host
  // instead of opening as a window.
  if (IsHosted()) widget->setWindowFlags(Qt::Widget);
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  std::weak_ptr<int> life = LifeToken();
  // With a menu the controls live in a client widget under the menu bar, so that client
  // coordinates start below the menu as the template's rectangles expect.
  QWidget* controls = widget;
  // ClientWidget and the title code below tell a dialog with a menu by this pointer, so nothing
  // from an earlier creation may remain.
  controlsWidget_.clear();
  menuBar_.clear();
  if (const MenuTemplate* menu =
          dialog->menuName.empty() ? nullptr : ResourceRegistry::Instance().FindMenu(dialog->menuName)) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // BuildDialog fixes the size of the controls widget only; the layout derives the outer size
    // from it. Controls of 400x300 pixels give a window 400 wide and 300 plus the menu bar's
    // height tall.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    menuBar_ = new QMenuBar(widget);
    layout->setMenuBar(menuBar_);
    controlsWidget_ = controls = new QWidget(widget);
    layout->addWidget(controls);
    std::vector<const MenuItemTemplate*> popups;
    for (const MenuItemTemplate& popup : menu->popups) popups.push_back(&popup);
    MenuRoad road{[this](int id) { RouteMenuCommand(id); }, [this](int id) { return QueryMenuCommand(id); }};
    AddMenuPopups(menuBar_, popups, road, life);
  } else if (!dialog->menuName.empty()) {
    // The dialog is still built, without a menu bar and with its controls directly in the outer
    // widget.
    ReportFailure("no menu named " + dialog->menuName + " for dialog " + resourceName_);
  }
  BuildDialog(*dialog, controls, [this, life](int id, int code) {
    if (!life.expired()) SendMessage(WM_COMMAND, MakeCommand(id, code));
  });
  // BuildDialog puts the caption on the widget it is given, here the inner one, so it is copied to
  // the window that has the title bar.
  if (controlsWidget_) widget->setWindowTitle(controlsWidget_->windowTitle());
  // A title set before creation wins over the template's caption; otherwise title_ takes over the
  // caption.
  if (!title_.empty()) widget->setWindowTitle(QString::fromStdString(title_));
  else title_ = dialog->caption;
  dialogWidget_ = widget;
  return widget;
}

bool Dialog::Create() {
  if (!Window::Create()) return false;
  if (!modal_) Show(true);
  return true;
}

int Dialog::Execute() {
  // Set before the window is created, so that a close during creation only records its result and
  // leaves the widget for this method to release.
  modal_ = true;
  ended_ = false;
  result_ = IDCANCEL;
  if (!Window::Create()) {
    modal_ = false;
    return -1;
  }
  QDialog* widget = dialogWidget_;
  std::weak_ptr<int> life = LifeToken();
  TestHooks& hooks = GetTestHooks();
  // A test answers the dialog by the script registered for its resource name.
  if (hooks.scripts) {
    auto it = hooks.scripts->find(resourceName_);
    if (it != hooks.scripts->end() && !it->second.empty()) {
      // Copied before the erase, which would destroy the original. Each run uses up one script, so
      // the next dialog of the same name gets the next one.
      ModalScript script = it->second.front();
      it->second.erase(it->second.begin());
      // A zero timer fires only when events are processed, so the script finds the dialog already
      // running inside exec().
      QTimer::singleShot(0, widget, [this, life, script] {
        if (!life.expired() && IsWindow()) script(*this);
      });
    }
  }
  QTimer* watchdog = nullptr;
  if (hooks.modalWatchdogMs > 0) {
    watchdog = new QTimer(widget);
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, widget, [this, life] {
      if (life.expired() || !IsWindow()) return;
      ReportFailure("modal dialog " + resourceName_ + " was left open");
      // Destroy, unlike CloseWindow, does not ask CanClose, so a control that refuses to close
      // cannot keep the loop running.
      Destroy(IDCANCEL);
    });
    watchdog->start(hooks.modalWatchdogMs);
  }
  widget->setWindowModality(Qt::ApplicationModal);
  // If the dialog was ended during creation, no loop may start: Destroy has already run and
  // nothing would call done() to leave it.
  if (!ended_) {
    inExec_ = true;
    widget->exec();
    inExec_ = false;
  }
  ended_ = false;
  if (life.expired()) return IDCANCEL;
  // Calls the base class directly: modal_ is still true, so Dialog::Destroy would only mark the
  // end and keep the window.
  if (IsWindow()) Window::Destroy(result_);
  dialogWidget_ = nullptr;
  modal_ = false;
  return result_;
}

void Dialog::CmOk() { CloseWindow(IDOK); }

void Dialog::CmCancel() { Destroy(IDCANCEL); }

void Dialog::CloseWindow(int returnValue) {
  // A modal dialog that has ended takes no further command (a posted OK after a Cancel).
  if (modal_ && ended_) return;
  // A refusal leaves the dialog open with result_ unchanged.
  if (!CanClose()) return;
  // Must come before Destroy, while the controls still exist to be read.
  TransferData(TransferDirection::Get);
  Destroy(returnValue);
}

void Dialog::Destroy(int returnValue) {
  // The first end of a modal dialog wins: after IDCANCEL a later IDOK does not change result_.
  if (modal_ && ended_) return;
  result_ = returnValue;
  if (modal_) {
    ended_ = true;
    // Only leaves the loop; Execute destroys the window once exec() has returned. Outside the loop
    // ended_ alone is enough.
    if (dialogWidget_ && inExec_) dialogWidget_->done(returnValue);
    return;
  }
  dialogWidget_ = nullptr;
  Window::Destroy(returnValue);
}

// A modeless dialog closed this way goes through CanClose and the transfer as with OK, but with
// IDCANCEL as its result.
void Dialog::EvClose() {
  if (modal_) SendMessage(WM_COMMAND, MakeCommand(IDCANCEL));
  else CloseWindow(IDCANCEL);
}

void Dialog::CentreOnDesktop() {
  Rect desktop = GetServices().screen->DesktopRect();
  Rect own = GetWindowRect();
  int w = own.Width();
  int h = own.Height();
  // Each half is rounded down by itself: a desktop 1024 wide and a dialog 301 wide give 512 - 150
  // = 362, whereas (1024 - 301) / 2 would be 361.
  int left = desktop.Width() / 2 - w / 2;
  int top = desktop.Height() / 2 - h / 2;
  MoveWindow(Rect{left, top, left + w, top + h}, false);
}

// Must be the direct parent of the controls, since FindControlWidget does not search deeper.
QWidget* Dialog::ClientWidget() const { return controlsWidget_ && GetWidget() ? controlsWidget_.data() : GetWidget(); }

QWidget* Dialog::ControlWidget(int id) const { return FindControlWidget(ClientWidget(), id); }

namespace {

// Built anew for each command or query, so it follows children that come and go; those without a
// window are left out.
std::vector<Window*> MenuCommandRoad(Dialog* dialog) {
  std::vector<Window*> road{dialog};
  for (Window* child : dialog->Children())
    if (child->IsWindow()) road.push_back(child);
  return road;
}

}  // namespace

bool Dialog::RouteMenuCommand(int id) { return RouteCommandAlong(MenuCommandRoad(this), id); }

CommandEnabler Dialog::QueryMenuCommand(int id) { return QueryCommandAlong(MenuCommandRoad(this), id); }

// The menu item as its popup shows it when it opens.
QAction* Dialog::UpdatedMenuAction(int id) {
  QAction* action = FindMenuAction(menuBar_, id);
  if (action) {
    // Only the query half is used here, so the route half does nothing.
    MenuRoad road{[](int) {}, [this](int item) { return QueryMenuCommand(item); }};
    for (QAction* popup : menuBar_->actions())
      if (popup->menu()) UpdateMenuItems(popup->menu(), road);
  }
  return action;
}

bool Dialog::IsMenuItemEnabled(int id) {
  QAction* action = UpdatedMenuAction(id);
  return action && action->isEnabled();
}

std::string Dialog::GetMenuItemText(int id) {
  QAction* action = UpdatedMenuAction(id);
  return action ? action->text().toStdString() : std::string();
}

void Dialog::ChooseMenuItem(int id) {
  QAction* action = UpdatedMenuAction(id);
  if (!action) ReportFailure("no menu item " + std::to_string(id) + " in " + resourceName_);
  else if (!action->isEnabled())
    ReportFailure("menu item " + std::to_string(id) + " of " + resourceName_ + " is disabled");
  else action->trigger();
}

std::vector<std::string> Dialog::MenuTitles() const { return MenuBarTitles(menuBar_); }

Rect Dialog::GetControlRect(int id) const {
  QWidget* widget = ControlWidget(id);
  if (!widget) return Rect{};
  // The geometry is relative to the client widget, so with a menu bar y counts from below it.
  return ToRect(widget->geometry());
}

std::string Dialog::GetControlText(int id) const {
  QWidget* w = ControlWidget(id);
  return w ? WidgetText(w) : std::string();
}

void Dialog::SetControlText(int id, const std::string& text) {
  if (QWidget* w = ControlWidget(id)) SetWidgetText(w, text);
}

bool Dialog::IsControlChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id));
  return button && button->isChecked();
}

void Dialog::SetControlCheck(int id, bool checked) {
  // setChecked emits toggled but not clicked: no WM_COMMAND is sent, and the other radio buttons
  // of the group keep their state. PressButton does both.
  if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id))) button->setChecked(checked);
}

bool Dialog::IsControlEnabled(int id) const {
  QWidget* w = ControlWidget(id);
  return w && w->isEnabled();
}

void Dialog::EnableControl(int id, bool enable) {
  if (QWidget* w = ControlWidget(id)) w->setEnabled(enable);
}

void Dialog::PressButton(int id) {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id));
  if (!button) {
    ReportFailure("no button " + std::to_string(id) + " in " + resourceName_);
    return;
  }
  // isVisible also needs the dialog itself to be shown, so a press before that is reported as a
  // failure.
  if (!button->isEnabled() || !button->isVisible()) {
    ReportFailure("button " + std::to_string(id) + " of " + resourceName_ + " is not available");
    return;
  }
  button->click();
}

void Dialog::SelectRow(int id, int row) {
  QWidget* w = ControlWidget(id);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    // In a multiple-selection list the default command would toggle the row; this one makes it the
    // only selected row.
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setCurrentIndex(row);
  } else {
    ReportFailure("no list " + std::to_string(id) + " in " + resourceName_);
  }
}

}  // namespace fw
