// The met-data location picker: KeyControl with its KeyListBox and KeyEdit.
#include "analyses/keycontrol.h"

#include <algorithm>

#include "shell/shellmessages.h"

// ---------------------------------------------------------------------------------------------
// KeyListBox

KeyListBox::KeyListBox(KeyControl* owner, fw::Window* parent, int id) : fw::ListBox(parent, id), Owner(owner) {
  // The list's own selection change comes to the list itself.
  parent->OnNotify(id, fw::LBN_SELCHANGE, [this] { EvSelChange(); });
}

void KeyListBox::SetupWindow() {
  fw::ListBox::SetupWindow();
  // The picker's bar scrolls the rows; the list shows whole rows only.
  ShowVerticalScrollBar(false);
  // The rows are counted from the window's height, so the height is fitted first. The count is at
  // least 1, even for an item height of 0, because the paging and range arithmetic of the picker
  // builds on it.
  FitToWholeRows();
  const int itemHeight = GetItemHeight();
  VisibleRows = itemHeight > 0 ? std::max(1, GetWindowRect().Height() / itemHeight) : 1;
}

void KeyListBox::EvSelChange() { Owner->PostSelChanged(Id()); }

// An empty list gives row -1, which clears the selection, and PostSelChanged then posts nothing.
void KeyListBox::SelectRowAfterKey(int row) {
  // A list with fewer locations than rows ends at its last location.
  SetSelIndex(std::min(row, GetCount() - 1));
  Owner->PostSelChanged(Id());
}

// A key moves the selection inside the visible rows and scrolls the picker only from the edge row;
// Home and End scroll regardless. Scrolling comes before the row is chosen, because SetPosition
// puts the selection back on the location it held before.
void KeyListBox::EvKeyDown(unsigned key, unsigned, unsigned) {
  const int sel = GetSelIndex();
  const int rows = VisibleRows;
  // The last filled row: 5 with 6 locations in 8 rows, and -1 in an empty list.
  const int last = std::min(rows, GetCount()) - 1;
  switch (key) {
    case fw::VK_PRIOR:
      if (sel == 0) Owner->SBPageUp();
      SelectRowAfterKey(0);
      return;
    case fw::VK_NEXT:
      if (sel == rows - 1) {
        Owner->SBPageDown();
        SelectRowAfterKey(sel);
      } else {
        SelectRowAfterKey(rows - 1);
      }
      return;
    case fw::VK_END:
      Owner->SBBottom();
      SelectRowAfterKey(rows - 1);
      return;
    case fw::VK_HOME:
      Owner->SBTop();
      SelectRowAfterKey(0);
      return;
    case fw::VK_LEFT:
    case fw::VK_UP:
      if (sel == 0) Owner->SBLineUp();
      // Otherwise one row up, as a list box moves its selection (from none to the first row).
      SelectRowAfterKey(sel <= 0 ? 0 : sel - 1);
      return;
    case fw::VK_RIGHT:
    case fw::VK_DOWN:
      if (sel == rows - 1) {
        Owner->SBLineDown();
        SelectRowAfterKey(rows - 1);
      } else {
        SelectRowAfterKey(sel < 0 ? 0 : std::min(sel + 1, last));
      }
      return;
    default: DefaultProcessing();
  }
}

// ---------------------------------------------------------------------------------------------
// KeyEdit

KeyEdit::KeyEdit(KeyControl* owner, fw::Window* parent, int id, unsigned textLimit)
    : fw::Edit(parent, id, textLimit), Owner(owner) {}

void KeyEdit::EvChar(unsigned, unsigned, unsigned) {
  // The edit takes the character first; the search looks at the text it made.
  DefaultProcessing();
  Owner->TypeAhead(GetText());
}

// ---------------------------------------------------------------------------------------------
// KeyControl

KeyControl::KeyControl(fw::Window* parent, int editId, int listId, int scrollBarId, bool autoLayout,
                       const LocationDirectory* directory)
    : fw::ScrollBar(parent, scrollBarId), AutoLayout(autoLayout) {
  List = new KeyListBox(this, parent, listId);
  Edit = new KeyEdit(this, parent, editId, EditTextLimit);
  if (!directory) {
    ownDirectory_ = std::make_unique<BaseLocationDirectory>();
    directory = ownDirectory_.get();
  }
  // A directory passed in is only pointed to and must outlive the control; the default one is
  // owned through ownDirectory_.
  directory_ = directory;
}

KeyControl::~KeyControl() = default;

int KeyControl::GetLocationCount() const { return directory_->GetLocationCount(); }

const char* KeyControl::GetLocationName(int position) const { return directory_->GetLocationName(position); }

// Needs the list's row count, so the list's SetupWindow must have run.
void KeyControl::Setup() {
  const int count = GetLocationCount();
  const int rows = List->GetVisibleRows();
  RangeMin = 0;
  // The highest top position, which puts the last location in the last row: 50 locations in 8 rows
  // give 42. It is 0 when all of them fit.
  RangeMax = std::max(0, count - rows);
  SetRange(RangeMin, RangeMax);
  // A page keeps one row of the page before in view.
  PageMagnitude = std::max(1, rows - 1);
  SelIndex = -1;
  List->ClearList();
  // Neither 0 nor a neighbour of 0, so SetPosition(0) fills the whole list. With -1 it would take
  // the one-line step and add a single row to the cleared list.
  Top = -2;
  SetPosition(0);
  if (AutoLayout) {
    const fw::Rect list = List->GetRectInParent();
    const fw::Rect edit = Edit->GetRectInParent();
    Edit->MoveWindow(
        fw::Rect{list.left - 15, list.top + 1 - edit.Height(), list.left - 15 + edit.Width(), list.top + 1});
    if (RangeMax > 0) {
      MoveWindow(fw::Rect{list.right - 1, list.top, list.right + 14, list.top + 2 + List->GetRowsHeight()});
      ShowWindow(fw::SW_SHOW);
    } else {
      ShowWindow(fw::SW_HIDE);
    }
  }
}

// Keeps the rows in step with the bar. A step of one line exchanges one row, any other move
// refills the list.
void KeyControl::SetPosition(int position) {
  fw::ScrollBar::SetPosition(position);
  position = std::clamp(position, RangeMin, RangeMax);
  if (position == Top) return;
  const int row = List->GetSelIndex();
  // The selection is kept as a location, counted from the old Top, before the rows change. With
  // Top 10, row 3 is location 13: it moves to row 1 at position 12, is unselected once out of view
  // and selected again when scrolled back.
  if (row >= 0) SelIndex = Top + row;
  const int rows = List->GetVisibleRows();
  const int count = GetLocationCount();
  if (position == Top + 1) {
    List->DeleteString(0);
    if (position + rows - 1 < count) List->AddString(GetLocationName(position + rows - 1));
  } else if (position == Top - 1) {
    List->DeleteString(List->GetCount() - 1);
    List->InsertString(GetLocationName(position), 0);
  } else {
    List->ClearList();
    for (int i = position; i < position + rows && i < count; ++i) List->AddString(GetLocationName(i));
  }
  Top = position;
  if (SelIndex >= Top && SelIndex < Top + rows) List->SetSelIndex(SelIndex - Top);
  else List->SetSelIndex(-1);
  PostSelChanged(Id());
}

int KeyControl::GetSelIndex() const {
  const int row = List->GetSelIndex();
  return row < 0 ? -1 : GetPosition() + row;
}

const char* KeyControl::GetSelName() const {
  const int position = GetSelIndex();
  return position < 0 ? nullptr : GetLocationName(position);
}

void KeyControl::SelectIndex(int position) {
  const int row = position - GetPosition();
  List->SetSelIndex(row >= 0 && row < List->GetCount() ? row : -1);
}

void KeyControl::TypeAhead(const std::string& text) {
  if (text.empty()) {
    SetPosition(0);
    return;
  }
  const int i = FindTypedPosition(*directory_, text);
  if (i >= GetLocationCount()) return;  // every name sorts before the text
  // Without a name that begins with the text, the name before the place found is taken: among
  // Aberdeen, Bath and Cardiff, "Bb" finds Cardiff and selects Bath.
  const int target = ComparePrefix(GetLocationName(i), text.c_str(), static_cast<int>(text.size())) == 0 ? i : i - 1;
  // Scrolling comes first, since SelectIndex counts rows from the current position. Near the end
  // the target stands lower down: with RangeMax 42, location 45 is selected in row 3.
  SetPosition(std::min(RangeMax, target));
  SelectIndex(target);
  // The details follow the row the text selected.
  PostSelChanged(Edit->Id());
}

// The message carries only the control's id, and one key can post several, so the receiver has to
// ask GetSelIndex or GetSelName for the selection.
void KeyControl::PostSelChanged(int controlId) {
  if (List->GetSelIndex() >= 0 && Parent())
    Parent()->PostMessage(UM_PICKERSELCHANGED, static_cast<fw::WParam>(controlId), 0);
}
