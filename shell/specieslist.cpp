// TSpeciesList and its list box.
#include "shell/specieslist.h"

#include "engine/speciesstore.h"
#include "shell/shellmessages.h"
#include "shell/vdwinapp.h"
#include "shell/winspeciesstore.h"

namespace {

constexpr std::size_t kNameChars = 50;

}  // namespace

TSpeciesListBox::TSpeciesListBox(fw::Window* parent, int id, int x, int y, int width, int height)
    : fw::ListBox(parent, id, x, y, width, height, fw::style::Sorted | fw::style::Notify | fw::style::HScroll) {}

// Text widths of 120, 90 and 150 set the extent to 120, leave it, then raise it to 150. A negative
// index means the row was not added, so its width is not counted.
int TSpeciesListBox::AddString(const std::string& text) {
  const int index = fw::ListBox::AddString(text);
  if (index >= 0) {
    const int width = TextWidth(text);
    if (width > MaxExtent) {
      MaxExtent = width;
      SetHorizontalExtent(MaxExtent);
    }
  }
  return index;
}

void TSpeciesListBox::ClearList() {
  fw::ListBox::ClearList();
  // The extent only grows in AddString, so without this reset a refilled list would keep the width
  // of names that are gone.
  MaxExtent = 0;
  SetHorizontalExtent(0);
}

TSpeciesList::TSpeciesList(fw::MdiClient& client, const std::string& title)
    : fw::MdiChild(client, title, new TSpeciesListBox(nullptr, 1, 0, 0, 0, 0)) {
  // The cast holds because the client window is the list box handed to the base class above.
  List = static_cast<TSpeciesListBox*>(GetClientWindow());
  SetInitialRect(InitialRect(client.GetClientRect()));
  OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) { return EvSettingsChanged(); });
  OnNotify(1, fw::LBN_DBLCLK, [this] { CmDoubleClick(); });
}

fw::Rect TSpeciesList::InitialRect(const fw::Rect& client) {
  // Integer division drops the remainder: a client 1003 wide gives a list 200 wide whose left edge
  // is 803 from the client's left.
  const int width = client.Width() / 5;
  return fw::Rect{client.right - width, client.top, client.right, client.top + client.Height()};
}

void TSpeciesList::SetupWindow() {
  fw::MdiChild::SetupWindow();
  Fill();
}

void TSpeciesList::Fill() {
  FillSpeciesNames(List, false);
  List->SetSelIndex(0);
}

fw::LResult TSpeciesList::EvSettingsChanged() {
  // Emptying comes first so that the names are not listed twice. The refill puts the selection
  // back on the first row, whatever was selected before.
  List->ClearList();
  Fill();
  return 1;
}

void TSpeciesList::CmDoubleClick() {
  SpeciesStore* store = GetSpeciesStore();
  TVDwinApp* app = GetVDwinApp();
  if (!store || !app) return;
  // The rows hold only names, so the selected name is looked up in the store for the id that the
  // editor is opened with.
  app->EditSpecies(store->GetId(List->GetSelString(kNameChars)));
}
