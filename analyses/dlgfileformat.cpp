// DlgFileFormat and its column picker TPick.
#include "analyses/dlgfileformat.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/numbertext.h"
#include "platform/services.h"
#include "shell/floatvalidator.h"
#include "shell/rangevalidator.h"

namespace {

const fw::Color kWindowColour = fw::Color::White;
const fw::Color kTextColour = fw::Color::Black;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPick

TPick::TPick(fw::Window* parent, int id, unsigned textLimit) : fw::Edit(parent, id, textLimit) {}

// Column arithmetic needs a fixed-pitch font. Metrics of zero leave the defaults of 8 by 13 in
// place, which also keeps ColumnAt from dividing by zero.
void TPick::SetupWindow() {
  fw::Edit::SetupWindow();
  const fw::Font font = fw::Font::AnsiFixedFont();
  SetWindowFont(font, true);
  const fw::TextMetrics metrics = fw::ScreenFontMetrics(font);
  if (metrics.aveCharWidth > 0) charWidth = metrics.aveCharWidth;
  if (metrics.height > 0) lineHeight = metrics.height;
}

// Keeps its own copy of the lines for Paint, besides the text handed to the base edit. A line
// break at the very end adds no empty line, while blank lines in between are kept so that the rows
// match the file.
void TPick::SetText(const std::string& text) {
  fw::Edit::SetText(text);
  maxCols = MaxColumns;
  lines_.clear();
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t lineEnd = text.find('\n', from);
    bool ended = lineEnd != std::string::npos;
    if (!ended) lineEnd = text.size();
    LQRSstring line(std::string_view(text).substr(from, lineEnd - from));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tabs are expanded before the cut to MaxColumns, so that the limit counts columns as shown:
    // in "ab<tab>c" the c stands in column 8, not 3.
    if (line.Find('\t') >= 0) line.ExpandTabs(TabWidth);
    if (line.size() > static_cast<std::size_t>(MaxColumns)) line.resize(MaxColumns);
    lines_.push_back(line);
    from = lineEnd + 1;
  }
  Invalidate();
}

void TPick::SetLinkedEdits(fw::Edit* startEditIn, fw::Edit* widthEditIn) {
  startEdit = startEditIn;
  widthEdit = widthEditIn;
}

void TPick::SetRange(int startIn, int endIn) {
  ClearRange();
  start = startIn;
  end = endIn;
  Invalidate();
}

// Turns the edits' numbers from 1 into columns from 0 with an exclusive end: start 5 and width 3
// give 4 and 7, so columns 4, 5 and 6 are highlighted. A start of 0 gives -1, which means no
// range.
void TPick::SetRangeFromEdits() {
  ClearRange();
  if (!startEdit) return;
  start = static_cast<int>(ParseLeadingLong(startEdit->GetText())) - 1;
  if (!widthEdit) return;
  end = start + static_cast<int>(ParseLeadingLong(widthEdit->GetText()));
  Invalidate();
}

void TPick::ClearRange() {
  if (start >= 0) Invalidate();
  start = -1;
}

// The result may be maxCols itself, one past the last column, so that a drag can take in column 79
// as well. Points left of the margin give 0. With a width of 8, x = 30 gives (30 - 4) / 8 = 3.
int TPick::ColumnAt(int x) const { return std::clamp((x - Margin) / charWidth, 0, maxCols); }

// The range may run backwards after a drag to the left, so the smaller of start and end is the
// first column. Only start tells whether there is a range; end can hold an old value after
// ClearRange.
int TPick::HighlightFirst() const {
  if (start < 0) return -1;
  return std::min(std::min(start, end), maxCols);
}

int TPick::HighlightLast() const {
  if (start < 0) return -1;
  return std::min(std::max(start, end), maxCols);
}

// A drag from column 10 back to column 4 writes start 5 and width 6, the same numbers as a drag
// from 4 to 10.
void TPick::ShowRangeInEdits() {
  if (startEdit) startEdit->SetText(FormatInt(std::min(start, end) + 1));
  if (widthEdit) widthEdit->SetText(FormatInt(std::abs(end - start)));
}

// The base edit's handler is not called, so a press begins a column range and not a text
// selection. A press without movement leaves start equal to end: the width shows 0 and Paint draws
// no highlight.
void TPick::EvLButtonDown(unsigned, const fw::Point& point) {
  if (dragging) return;
  dragging = true;
  ClearRange();
  start = end = ColumnAt(point.x);
  Invalidate();
  ShowRangeInEdits();
}

void TPick::EvMouseMove(unsigned, const fw::Point& point) {
  if (!dragging) return;
  const int column = ColumnAt(point.x);
  // Movement within one column changes nothing, so the repaint and the rewriting of the edits are
  // skipped.
  if (column == end) return;
  end = column;
  Invalidate();
  ShowRangeInEdits();
}

void TPick::EvLButtonUp(unsigned, const fw::Point&) { dragging = false; }

// A double click would make the edit select a word of its own.
void TPick::EvLButtonDblClk(unsigned, const fw::Point&) {}

bool TPick::PaintInstead(QWidget*) { return true; }

void TPick::Paint(fw::DC& dc, bool, const fw::Rect&) {
  const fw::Rect client = GetClientRect();
  dc.FillRect(client, fw::Brush(kWindowColour));
  dc.SelectFont(fw::Font::AnsiFixedFont());
  dc.SetBkMode(fw::BkMode::Transparent);
  const int first = HighlightFirst(), last = HighlightLast();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int top = static_cast<int>(i) * lineHeight + Margin;
    // Only whole lines are drawn.
    if (top + lineHeight >= client.bottom) break;
    const std::string& line = lines_[i];
    const int length = static_cast<int>(line.size());
    // The highlight ends with the line's text, so a line shorter than the range is inverted only
    // as far as it goes, and one that ends before the first column not at all.
    if (first >= 0 && first < std::min(last, length)) {
      dc.FillRect(
          fw::Rect{first * charWidth + Margin, top, std::min(last, length) * charWidth + Margin, top + lineHeight},
          fw::Brush(kTextColour));
    }
    // Character by character on the column grid, so that a column is exactly charWidth wide.
    for (int c = 0; c < length; ++c) {
      if (line[c] == ' ') continue;
      const bool inverted = first >= 0 && c >= first && c < last;
      dc.SetTextColor(inverted ? kWindowColour : kTextColour);
      dc.TextOut(c * charWidth + Margin, top, std::string_view(line).substr(c, 1));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Variable list

std::vector<int> FormatListItems(int daily, int relHumidity) {
  // The order here must agree with FormatItemAt and with the rows that the Cm handlers insert and
  // delete. Daily with humidity lists items 0 to 7; monthly with evaporation lists 1 to 5 and then
  // 8.
  std::vector<int> items;
  if (daily == 1) items.push_back(0);
  for (int i = 1; i <= 5; ++i) items.push_back(i);
  if (relHumidity == 1) {
    items.push_back(6);
    items.push_back(7);
  } else {
    items.push_back(8);
  }
  return items;
}

// Inverse of FormatListItems without building the list. Monthly lists lack item 0, so position 5
// is item 6 there; with evaporation, item 6 is replaced by 8. The position must come from a list
// that matches both flags.
int FormatItemAt(int position, int daily, int relHumidity) {
  int item = daily == 0 ? position + 1 : position;
  if (relHumidity == 0 && item == 6) item = 8;
  return item;
}

// ---------------------------------------------------------------------------------------------
// DlgFileFormat

namespace {

fw::Edit* NumberEdit(fw::Window* dialog, int id, int max) {
  auto* edit = new fw::Edit(dialog, id, 4);  // at most 3 characters
  edit->SetValidator(new TRangeValidator(0, max));
  return edit;
}

}  // namespace

// Edits go straight into *format while the dialog is open, so a cancelled dialog can leave changed
// values behind. Only SetAccepted in CmOk marks them as the user's choice.
DlgFileFormat::DlgFileFormat(fw::Window* parent, FileFormat* format, const std::string& previewText)
    : DlgGlyph(parent, "DLG_DATAFILE", HelpContext, false, true), format(format), previewText(previewText) {
  picker = new TPick(this, datafile::Preview);
  variableList = new fw::ListBox(this, datafile::Variables);
  startEdit = NumberEdit(this, datafile::StartColumn, FileFormat::MaxStart);
  widthEdit = NumberEdit(this, datafile::Width, FileFormat::MaxWidth);
  headerEdit = NumberEdit(this, datafile::HeaderLines, FileFormat::MaxHeaderLines);
  nameEdit = new fw::Edit(this, datafile::LocationName, 80);  // at most 79 characters
  // Eight characters: a stored latitude shows as "%g" of whole minutes ("-33.8667"), which a
  // field of seven would cut to another value.
  latitudeEdit = new fw::Edit(this, datafile::Latitude, 9);
  latitudeEdit->SetValidator(new TFloatValidator(-90, 90));
  // The picker writes into these two edits during a drag, and SelectVariable later carries their
  // text into the format; the picker itself never touches the format.
  picker->SetLinkedEdits(startEdit, widthEdit);
  OnNotify(datafile::Variables, fw::LBN_SELCHANGE, [this] { SelectionChanged(); });
  OnCommand(datafile::Daily, [this] { CmDaily(); });
  OnCommand(datafile::Monthly, [this] { CmMonthly(); });
  OnCommand(datafile::Evaporation, [this] { CmEvaporation(); });
  OnCommand(datafile::RelHumidity, [this] { CmRelHumidity(); });
}

void DlgFileFormat::SetupWindow() {
  DlgGlyph::SetupWindow();
  variableList->ClearList();
  // Rows are added in the order FormatItemAt expects, so a selected position can be turned back
  // into an item.
  for (int item : FormatListItems(format->daily, format->relHumidity))
    variableList->AddString(format->items[item].name);
  variableList->SetSelIndex(0);
  // shownItem is still -1 here, so the empty edits are not stored over the first item's columns.
  SelectVariable();
  headerEdit->SetText(FormatInt(format->headerLines));
  picker->SetText(previewText);
  SetControlCheck(format->daily == 1 ? datafile::Daily : datafile::Monthly, true);
  SetControlCheck(format->metric == 1 ? datafile::Metric : datafile::Imperial, true);
  SetControlCheck(format->relHumidity == 1 ? datafile::RelHumidity : datafile::Evaporation, true);
  nameEdit->SetText(format->locationName);
  nameEdit->SetSelection(0, 0);  // the name's start in view
  // A latitude that was never set leaves the edit empty, and CmOk then asks for one instead of
  // accepting the marker value.
  if (format->latitude != FileFormat::LatitudeNotSet) latitudeEdit->SetText(FormatGeneral(format->latitude));
}

int DlgFileFormat::EditNumber(const fw::Edit* edit) const {
  return static_cast<int>(ParseLeadingLong(edit->GetText()));
}

// The edits hold the only copy of what was typed or dragged for the shown item, so they are stored
// before being refilled. shownItem is an item number and not a list position, so it stays right
// when a handler has just changed the flags and the rows. With the selection unchanged, the call
// simply stores the edits.
void DlgFileFormat::SelectVariable() {
  const int position = variableList->GetSelIndex();
  if (position < 0) return;
  const int item = FormatItemAt(position, format->daily, format->relHumidity);
  if (shownItem >= 0) {
    format->items[shownItem].start = EditNumber(startEdit);
    format->items[shownItem].width = EditNumber(widthEdit);
  }
  shownItem = item;
  const FFDataItem& shown = format->items[item];
  startEdit->SetText(FormatInt(shown.start));
  widthEdit->SetText(FormatInt(shown.width));
  picker->SetRange(shown.start - 1, shown.start + shown.width - 1);
}

void DlgFileFormat::SelectionChanged() {
  SelectVariable();
  picker->SetRangeFromEdits();
}

// The flag changes together with the list, since SelectVariable uses it to interpret the position.
// The early return keeps a second click on Daily from inserting item 0 twice. All rows move down
// by one, so the selection moves along and the same variable stays chosen.
void DlgFileFormat::CmDaily() {
  if (format->daily == 1) return;
  format->daily = 1;
  const int selected = variableList->GetSelIndex();
  variableList->InsertString(format->items[0].name, 0);
  variableList->SetSelIndex(selected + 1);
  SelectionChanged();
}

void DlgFileFormat::CmMonthly() {
  if (format->daily == 0) return;
  format->daily = 0;
  const int selected = variableList->GetSelIndex();
  variableList->DeleteString(0);
  // Position 4 becomes 3 and still means the same item. If the removed row itself was selected,
  // the selection stays at 0, which is now item 1.
  variableList->SetSelIndex(std::max(selected - 1, 0));
  SelectionChanged();
}

void DlgFileFormat::CmEvaporation() {
  if (format->relHumidity == 0) return;
  format->relHumidity = 0;
  // Item 0 takes the first row of a daily list, so the humidity rows are 6 and 7 there, but 5 and
  // 6 in a monthly list.
  const int firstHumidity = format->daily == 1 ? 6 : 5;
  const int selected = variableList->GetSelIndex();
  // The later row goes first; deleting the earlier one would move the other up and make its index
  // wrong.
  variableList->DeleteString(firstHumidity + 1);
  variableList->DeleteString(firstHumidity);
  variableList->AddString(format->items[8].name);
  // Either humidity row leads to the single evaporation row that takes their place; selections
  // above them keep their position.
  variableList->SetSelIndex(selected >= firstHumidity ? firstHumidity : selected);
  SelectionChanged();
}

void DlgFileFormat::CmRelHumidity() {
  if (format->relHumidity == 1) return;
  format->relHumidity = 1;
  const int evaporation = format->daily == 1 ? 6 : 5;
  const int selected = variableList->GetSelIndex();
  variableList->DeleteString(evaporation);
  variableList->AddString(format->items[6].name);
  variableList->AddString(format->items[7].name);
  // The position can stay as it was: the rows above have not moved, and a selected evaporation row
  // becomes the first humidity row, item 6.
  variableList->SetSelIndex(selected);
  SelectionChanged();
}

void DlgFileFormat::Refuse(const char* text, const char* title) {
  fw::MessageBox(this, text, title, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
}

// Values are written into the format before they are checked. A refusal returns before SetAccepted
// and Destroy, so the dialog stays open for correction with the format not accepted by this call.
void DlgFileFormat::CmOk() {
  format->headerLines = EditNumber(headerEdit);
  format->daily = IsControlChecked(datafile::Daily) ? 1 : 0;
  // Monthly lists do not offer item 0, so a width left from a daily layout is cleared here, where
  // the user could no longer see or change it.
  if (format->daily == 0) format->items[0].width = 0;
  format->metric = IsControlChecked(datafile::Metric) ? 1 : 0;
  format->relHumidity = IsControlChecked(datafile::RelHumidity) ? 1 : 0;
  format->locationName = nameEdit->GetText();
  if (format->locationName.IsBlank()) return Refuse(EnterName, IncompleteTitle);
  // The stored entry separates its fields by commas.
  if (format->locationName.Find(',') >= 0) return Refuse(NameWithComma, InvalidTitle);
  const LQRSstring latitudeText = latitudeEdit->GetText();
  if (latitudeText.IsBlank()) return Refuse(EnterLatitude, IncompleteTitle);
  double latitude = 0;
  if (!ParseWholeNumber(latitudeText, latitude) || latitude < -90 || latitude > 90)
    return Refuse(LatitudeRange, InvalidTitle);
  format->latitude = static_cast<float>(latitude);
  // Takes the start and width still standing in the edits for the selected item; without this the
  // last change would miss the column check and the stored layout.
  SelectVariable();
  // A column the edits let through beyond their ranges would make the stored entry unreadable.
  std::string reason;
  const int item = format->ColumnOutOfRange(&reason);
  if (item >= 0) {
    const std::vector<int> listed = FormatListItems(format->daily, format->relHumidity);
    const auto at = std::find(listed.begin(), listed.end(), item);
    // Selects the offending item so that its numbers are in view behind the box. An item that the
    // present flags do not list has no row to select, and only the reason is shown.
    if (at != listed.end()) {
      variableList->SetSelIndex(static_cast<int>(at - listed.begin()));
      SelectionChanged();
    }
    return Refuse((ColumnRangePrefix + reason + ".").c_str(), InvalidTitle);
  }
  format->SetAccepted(true);
  // The edits' own closing checks are not wanted: the values above are the ones taken.
  Destroy(fw::IDOK);
}
