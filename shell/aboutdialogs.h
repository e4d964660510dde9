// The About box with its credits, and the introduction hint box whose check box turns every
// later hint off.
#pragma once

#include "foundation/lqrsstring.h"
#include "shell/dialogbases.h"

class TAboutDialog : public TCentredDialog {
 public:
  explicit TAboutDialog(fw::Window* parent);
  void SetupWindow() override;
  void CmCredits();

 private:
  fw::Static* version;
  fw::Static* released;
};

class TCreditsDlg : public TCentredDialog {
 public:
  explicit TCreditsDlg(fw::Window* parent);
  void SetupWindow() override;

 private:
  fw::Static* names;
};

class TIntroDlg : public TCentredDialog {
 public:
  TIntroDlg(const LQRSstring& text, fw::Window* parent);
  void SetupWindow() override;
  void CmOk() override;

 private:
  LQRSstring text;
  fw::CheckBox* disableBox;
  fw::Static* hint;
};
