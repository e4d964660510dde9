// The met-data location picker: a list of the few rows in view, a scroll bar whose position is
// the directory position of the first row, and an edit in which typing jumps to the first
// location whose name begins with the text. It posts UM_PICKERSELCHANGED to its dialog when the
// selected location may have changed.
#pragma once

#include <memory>
#include <string>

#include "analyses/locationdirectory.h"
#include "platform/controls.h"

class KeyControl;

// The rows in view: exactly the names of positions Top .. Top + VisibleRows - 1 that exist.
class KeyListBox : public fw::ListBox {
 public:
  KeyListBox(KeyControl* owner, fw::Window* parent, int id);
  void SetupWindow() override;
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  // The user selected another row.
  void EvSelChange();
  int GetVisibleRows() const { return VisibleRows; }
  int GetRowsHeight() const { return GetItemHeight() * VisibleRows; }

 private:
  // Selects a row after a key and tells the dialog.
  void SelectRowAfterKey(int row);
  KeyControl* Owner;
  int VisibleRows = 1;
};

// The type-ahead edit.
class KeyEdit : public fw::Edit {
 public:
  KeyEdit(KeyControl* owner, fw::Window* parent, int id, unsigned textLimit);
  void EvChar(unsigned key, unsigned repeatCount, unsigned flags) override;

 private:
  KeyControl* Owner;
};

class KeyControl : public fw::ScrollBar {
 public:
  static constexpr unsigned EditTextLimit = 80;
  // The scroll bar of the dialog's control scrollBarId, with the list and the edit of the other
  // two ids. The directory must outlive the picker; the library's current base when null.
  KeyControl(fw::Window* parent, int editId, int listId, int scrollBarId, bool autoLayout,
             const LocationDirectory* directory = nullptr);
  ~KeyControl() override;

  // Fills the first page (and places the edit and the bar with the layout flag); the parent
  // dialog calls it from its SetupWindow. Calling it again starts afresh on the directory.
  void Setup();
  // Scrolls the rows so that position is in row 0 (clamped to the range).
  void SetPosition(int position) override;
  // Directory position of the selected row; -1 when no row is selected.
  int GetSelIndex() const;
  // The selected location's name, or null when no row is selected.
  const char* GetSelName() const;
  // Selects the row of a position; a position outside the rows in view leaves no row selected.
  void SelectIndex(int position);
  int GetLocationCount() const;
  const char* GetLocationName(int position) const;
  // Jumps to the typed text: the first name that begins with it, else the last one before it.
  void TypeAhead(const std::string& text);

  const LocationDirectory& GetDirectory() const { return *directory_; }
  KeyListBox* GetList() const { return List; }
  KeyEdit* GetEdit() const { return Edit; }
  int GetTop() const { return Top; }
  int GetRangeMax() const { return RangeMax; }

 private:
  friend class KeyListBox;
  // Posts UM_PICKERSELCHANGED to the parent when a row is selected, with the id of the control
  // that caused it.
  void PostSelChanged(int controlId);

  int SelIndex = -1;
  bool AutoLayout;
  KeyListBox* List;
  KeyEdit* Edit;
  int RangeMin = 0;
  int RangeMax = 0;
  int Top = -2;
  std::unique_ptr<LocationDirectory> ownDirectory_;
  const LocationDirectory* directory_;
};
