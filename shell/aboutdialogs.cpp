// About, credits and introduction boxes.
#include "shell/aboutdialogs.h"

#include "foundation/globaloptions.h"

// Sets up three small dialogs: the About box, the credits it opens on command 103, and the hint
// box that result tables show. Each creates its controls in the constructor and fills in their
// texts in SetupWindow, after the base class has set up.
TAboutDialog::TAboutDialog(fw::Window* parent) : TCentredDialog(parent, "DLG_ABOUT") {
  new fw::GlyphButton(this, fw::IDOK, fw::OkGlyph);
  version = new fw::Static(this, 101, 255);
  released = new fw::Static(this, 102, 255);
  OnCommand(103, [this] { CmCredits(); });
}

void TAboutDialog::SetupWindow() {
  TCentredDialog::SetupWindow();
  // The number is appended to the text the control already has, so a second call would add it
  // twice.
  version->SetText(version->GetText() + " 1.1");
  released->SetText(released->GetText() + " 1998");
}

void TAboutDialog::CmCredits() { TCreditsDlg(this).Execute(); }

TCreditsDlg::TCreditsDlg(fw::Window* parent) : TCentredDialog(parent, "DLG_CREDITS") {
  new fw::GlyphButton(this, fw::IDOK, fw::OkGlyph);
  names = new fw::Static(this, 106, 255);
}

void TCreditsDlg::SetupWindow() {
  TCentredDialog::SetupWindow();
  names->SetText("Model and parameters: the VELDRIX team\nProgramming: the VELDRIX team\n"
                 "Climate data: the national weather services\nMaps: Natural Earth via world-atlas");
}

TIntroDlg::TIntroDlg(const LQRSstring& text, fw::Window* parent) : TCentredDialog(parent, "DLG_INTRO"), text(text) {
  new fw::GlyphButton(this, fw::IDOK, fw::OkGlyph);
  disableBox = new fw::CheckBox(this, 108);
  hint = new fw::Static(this, 107, 512);
}

void TIntroDlg::SetupWindow() {
  TCentredDialog::SetupWindow();
  hint->SetText(text);
  disableBox->Uncheck();
}

void TIntroDlg::CmOk() {
  // An unticked box leaves the option as it was; this dialog only ever turns hints off.
  if (disableBox->GetCheck() == fw::BF_CHECKED) GetOptions()->IntroOff = true;
  TCentredDialog::CmOk();
}
