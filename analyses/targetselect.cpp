// TTargetSelect: the choice of the Match Climates targets.
#include "analyses/targetselect.h"

#include <algorithm>
#include <cstdio>

#include "platform/application.h"
#include "platform/services.h"
#include "shell/shellmessages.h"

namespace {

// The %d is filled from kMaxMatchTargets in CmSelect, where the text is cut to a buffer of 80
// bytes; with a limit of 5 it takes 38, so a longer wording must still fit there.
constexpr const char* kTooManyTargets = "\n\nAt most %d locations can be selected.";
constexpr const char* kTargetMessageCaption = "Target Selection Message";
constexpr const char* kListsDisagree = "We appear to have a vehicle malfunction.";
// Four parts of 8 characters and three " / " make a details line of at most 41 characters.
constexpr std::size_t kDetailsPart = 8;  // characters of each part of the details line
constexpr unsigned kDetailsLimit = 80;

// The first n characters of a UTF-8 text (a byte that is not UTF-8 counts as one character).
std::string FirstCharacters(const char* text, std::size_t n) {
  // The text must not be null, since a std::string is built from it.
  std::string s(text);
  std::size_t end = 0;
  for (std::size_t characters = 0; end < s.size() && characters < n; ++characters) {
    // Each round takes one byte and then the continuation bytes (10xxxxxx) behind it, so a cut
    // never falls inside a character: 8 characters of "São Paulo" are the 9 bytes of "São Paul".
    ++end;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  }
  return s.substr(0, end);
}

}  // namespace

TTargetSelect::TTargetSelect(MatchTargets& targets, fw::Window* parent, const std::string& resource,
                             const LocationDirectory* directory)
    : DlgGlyph(parent, resource, HelpContext, false, true), callerTargets_(targets), Targets(targets) {
  if (!directory) {
    // The dialog owns the directory it makes itself, because directory_ and the picker keep using
    // it after the constructor returns.
    ownDirectory_ = std::make_unique<BaseLocationDirectory>();
    directory = ownDirectory_.get();
  }
  // Set before the picker is made, which is given this pointer.
  directory_ = directory;
  Picker = new KeyControl(this, 102, 101, 103, true, directory_);
  SelectedList = new fw::ListBox(this, 104);
  Details = new fw::Static(this, 109, kDetailsLimit);
  // A double click in a list and the button beside it run the same handler, so both ways of
  // choosing obey the same limits.
  OnNotify(101, fw::LBN_DBLCLK, [this] { CmSelect(); });
  OnCommand(105, [this] { CmSelect(); });
  OnNotify(104, fw::LBN_DBLCLK, [this] { CmUnselect(); });
  OnCommand(106, [this] { CmUnselect(); });
  OnMessage(UM_PICKERSELCHANGED, [this](fw::WParam, fw::LParam) { return EvPickerSelChange(); });
  OnNotify(101, fw::LBN_SELCANCEL, [this] { EvSelCancel(); });
  OnNotify(104, fw::LBN_SELCHANGE, [this] { EvSelectedSelChange(); });
  OnNotify(104, fw::LBN_SELCANCEL, [this] { EvSelCancel(); });
}

TTargetSelect::~TTargetSelect() = default;

int TTargetSelect::Execute() {
  // Each run starts again from the caller's targets, so choices left from a cancelled run are
  // dropped.
  Targets = callerTargets_;
  const int result = DlgGlyph::Execute();
  if (result == fw::IDOK) callerTargets_ = Targets;
  return result;
}

void TTargetSelect::SetupWindow() {
  DlgGlyph::SetupWindow();
  Picker->Setup();
  for (const MatchTarget& target : Targets) SelectedList->AddString(target.name);
}

void TTargetSelect::CmSelect() {
  const char* name = Picker->GetSelName();
  if (!name) return;
  // The limit is tested before the search for duplicates, so with a full list even a location
  // already chosen brings up the message.
  if (static_cast<int>(Targets.size()) >= kMaxMatchTargets) {
    char text[80];
    std::snprintf(text, sizeof text, kTooManyTargets, kMaxMatchTargets);
    fw::MessageBox(this, text, kTargetMessageCaption, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    return;
  }
  const std::int32_t id = directory_->GetLocationId(Picker->GetSelIndex());
  // Duplicates are told by id and not by name: two places of the same name can both be targets.
  if (std::any_of(Targets.begin(), Targets.end(), [id](const MatchTarget& t) { return t.id == id; })) return;
  // Targets and the list box must change together, since CmUnselect looks up the row's text among
  // the target names.
  Targets.push_back(MatchTarget{name, id});
  SelectedList->AddString(name);
}

void TTargetSelect::CmUnselect() {
  const int i = SelectedList->GetSelIndex();
  if (i < 0) return;
  const std::string s = SelectedList->GetString(i);
  // The row number is not taken as an index into Targets; the name is searched from the end, so of
  // equal names the one chosen last is found.
  auto k = std::find_if(Targets.rbegin(), Targets.rend(), [&s](const MatchTarget& t) { return t.name == s; });
  if (k == Targets.rend()) {
    fw::MessageBox(this, kListsDisagree, fw::DefaultBoxCaption(), fw::MB_OK);
    return;
  }
  // The base of a reverse iterator lies one element after the one it refers to, hence the step:
  // with A, B, C and k at B, k.base() is C and std::next(k).base() is B.
  Targets.erase(std::next(k).base());
  SelectedList->DeleteString(i);
  const int count = SelectedList->GetCount();
  // The selection stays on the same row number, or moves to the new last row: removing row 2 of 0
  // to 2 selects row 1, and removing the only row gives -1, no selection.
  SelectedList->SetSelIndex(i < count ? i : count - 1);
}

void TTargetSelect::EvSelectedSelChange() {
  const std::string s = SelectedList->GetSelString(20);
  for (const MatchTarget& target : Targets) {
    // The position is looked up from the id each time, because a target stores no position; a name
    // the directory does not give is passed over, and without a match the details line stays as it
    // was.
    const int position = directory_->FindLocationId(target.id);
    const char* name = directory_->GetLocationName(position);
    if (name && s == name) {
      ShowDetails(position);
      return;
    }
  }
}

fw::LResult TTargetSelect::EvPickerSelChange() {
  ShowDetails(Picker->GetSelIndex());
  return 1;
}

void TTargetSelect::EvSelCancel() { Details->SetText(std::string()); }

void TTargetSelect::ShowDetails(int position) {
  if (position < 0) return;
  LocationData location;
  directory_->GetLocationData(directory_->GetLocationId(position), &location);
  Details->SetText(DetailsText(location));
}

std::string TTargetSelect::DetailsText(const LocationData& location) {
  std::string text = FirstCharacters(location.name, kDetailsPart) + " / ";
  // Compared as text; a location without a state gives three parts, such as "Singapor / Singapor /
  // Asia".
  if (std::string(location.state) != kNoState) text += FirstCharacters(location.state, kDetailsPart) + " / ";
  return text + FirstCharacters(location.country, kDetailsPart) + " / " +
         FirstCharacters(location.continent, kDetailsPart);
}
