// fw::Dialog: a dialog built from a template of the resources; modal with Execute (answering
// the id it closed with) or modeless with Create. OK transfers the record out after every
// control agreed to close; Cancel closes at once. A template with a menu gets a menu bar over
// its controls, whose commands go to the dialog and then to its child windows.
#pragma once

#include <string>
#include <vector>

#include "platform/resourceregistry.h"
#include "platform/window.h"

class QDialog;
class QMenuBar;
class QAction;

namespace fw {

class Dialog : public Window {
 public:
  Dialog(Window* parent, const std::string& resourceName);
  ~Dialog() override;

  // Runs the dialog modally; answers the id it closed with (-1 when it could not be made).
  virtual int Execute();
  // Creates the dialog modeless and shows it.
  bool Create() override;

  // The standard buttons: OK closes through CanClose and the transfer out, Cancel at once.
  virtual void CmOk();
  virtual void CmCancel();
  void CloseWindow(int returnValue = IDOK) override;
  void Destroy(int returnValue = IDCANCEL) override;
  void EvClose() override;

  bool IsModal() const { return modal_; }
  int GetResult() const { return result_; }
  const std::string& ResourceName() const { return resourceName_; }
  const DialogTemplate* Template() const;
  std::string GetClassName() const override { return "Dialog"; }

  // Control access by id, for the program's plain uses and for test scripts.
  QWidget* ControlWidget(int id) const;
  std::string GetControlText(int id) const;
  void SetControlText(int id, const std::string& text);
  bool IsControlChecked(int id) const;
  void SetControlCheck(int id, bool checked);
  bool IsControlEnabled(int id) const;
  void EnableControl(int id, bool enable);
  // The rectangle of the control with that id in the dialog's client coordinates (empty when
  // there is none).
  Rect GetControlRect(int id) const;
  // Clicks the button with that id as the user does.
  void PressButton(int id);
  // Selects a row of a list or combo box as the user does (with its notification).
  void SelectRow(int id, int row);

  // The dialog's menu bar: an item's state as its popup shows it, and choosing it as the user
  // does (a disabled or missing item is a test failure).
  bool IsMenuItemEnabled(int id);
  std::string GetMenuItemText(int id);
  void ChooseMenuItem(int id);
  std::vector<std::string> MenuTitles() const;
  // The menu's command road: the dialog, then its child windows (an edit carries out the edit
  // commands); an item nobody on it handles is disabled.
  bool RouteMenuCommand(int id);
  CommandEnabler QueryMenuCommand(int id);

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  QWidget* ClientWidget() const override;
  // Moves the dialog to the middle of the desktop (left = W/2 - w/2, top = H/2 - h/2).
  void CentreOnDesktop();

 private:
  QAction* UpdatedMenuAction(int id);
  std::string resourceName_;
  bool modal_ = false;
  bool ended_ = false;
  bool inExec_ = false;
  int result_ = 0;
  QDialog* dialogWidget_ = nullptr;
  QPointer<QWidget> controlsWidget_;  // below the menu bar, when the dialog has one
  QPointer<QMenuBar> menuBar_;
};

}  // namespace fw
