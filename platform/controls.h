// The controls of dialogs and windows: statics, edits, buttons (plain and glyph), check boxes,
// radio buttons, group boxes, list and combo boxes, scroll bars and the percentage gauge, with
// the transfer records of lists and combos. A control is made either on a dialog template's id
// (it takes the widget the builder made) or with a position of its own; its key, character,
// mouse and paint hooks see the events of its widget first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/validator.h"
#include "platform/window.h"

namespace fw {

class Control : public Window {
 public:
  // On the control of the parent dialog's template with that id.
  Control(Window* parent, int resourceId);
  // Made by the program at a position of the parent's client area.
  Control(Window* parent, int id, const std::string& title, int x, int y, int width, int height);

  // The text of the control, for every kind.
  virtual std::string GetText() const;
  virtual void SetText(const std::string& text);
  void SetupWindow() override;

  // Hooks on the control's own events (see Window for their arguments). The base hooks let the
  // control handle the event itself (DefaultProcessing); an override that does not call it keeps
  // the event from the control. A typing key comes as EvKeyDown, then EvChar: the character is
  // typed only when both let it through. Paint draws over what the control painted itself.
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvChar(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvLButtonDown(unsigned modKeys, const Point& point) override;
  void EvLButtonUp(unsigned modKeys, const Point& point) override;
  void EvLButtonDblClk(unsigned modKeys, const Point& point) override;
  void EvRButtonDown(unsigned modKeys, const Point& point) override;
  void EvRButtonUp(unsigned modKeys, const Point& point) override;
  void EvMouseMove(unsigned modKeys, const Point& point) override;
  // The control got or lost the keyboard focus.
  virtual void EvSetFocus() {}
  virtual void EvKillFocus() {}

  // The control's font: face, height (as fw::Font counts it, in pixels), weight, italic,
  // underline. A font of height 0 keeps the present size.
  void SetWindowFont(const Font& font, bool redraw = true);
  Font GetWindowFont() const;
  // The control's rectangle in its parent's client coordinates (empty before it exists).
  Rect GetRectInParent() const;
  // Moves the control onto the rectangle of the parent's control of that id (a place holder
  // of the template) and in front of it; false when there is no such control.
  bool PlaceOn(int placeholderId);

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  // Makes the widget of a control the program places itself.
  virtual QWidget* MakeOwnWidget(QWidget* parentWidget);
  // Connects the widget's signals to the notifications; runs once the widget exists.
  virtual void Connect() {}
  void Notify(int code);
  bool FromResource() const { return fromResource_; }
  // Inside a hook: lets the control handle the hooked event now (a typing key's key-down only
  // agrees; its character hook then types it).
  void DefaultProcessing();
  // Paints the control in place of the widget's own painting; false lets the widget paint.
  virtual bool PaintInstead(QWidget* widget);
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;

 private:
  friend class ControlEvents;
  struct HookedEvent;
  bool HookEvent(QObject* watched, QEvent* event);
  void RunDefault(QObject* target, QEvent* event);
  void InstallHooks();
  bool fromResource_;
  HookedEvent* hooked_ = nullptr;
  QEvent* defaultEvent_ = nullptr;  // the event handed back to the widget, not hooked again
};

// The metrics of a font as a device context on the screen gives them (for controls that lay out
// text themselves before their first paint).
TextMetrics ScreenFontMetrics(const Font& font);

// A text. "\r\n", "\r" and "\n" each break the line; tabs go to stops every eight average
// character widths. GetText answers the text as it was set.
class Static : public Control {
 public:
  // textLimit: the buffer size of the text (at most textLimit - 1 characters are kept).
  Static(Window* parent, int resourceId, unsigned textLimit = 0);
  Static(Window* parent, int id, const std::string& title, int x, int y, int width, int height,
         unsigned textLimit = 0);
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  unsigned GetTextLimit() const { return textLimit_; }
  std::size_t Transfer(void* buffer, TransferDirection direction) override;

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  bool PaintInstead(QWidget* widget) override;
  unsigned textLimit_;

 private:
  std::string text_;
  bool textSet_ = false;
};

class Edit : public Control {
 public:
  Edit(Window* parent, int resourceId, unsigned textLimit = 0);
  Edit(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
       unsigned textLimit = 0, bool multiLine = false);
  ~Edit() override;

  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void SetTextLimit(unsigned textLimit);
  unsigned GetTextLimit() const { return textLimit_; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;
  bool IsModified() const;
  void ClearModify();
  // Selects the characters from start to end (-1: to the end of the text).
  void SetSelection(int start, int end);
  bool IsMultiLine() const;
  // Line access of a multi-line edit.
  int GetNumLines() const;
  std::string GetLine(int line) const;
  // Clipboard and editing commands.
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void Undo();
  // Attaches a validator, which the edit owns.
  void SetValidator(Validator* validator);
  Validator* GetValidator() const { return validator_.get(); }
  // The whole-text check; reports the error when asked to.
  bool IsValid(bool reportError = false);
  // On: a text the program put into the edit (SetText, a transfer into the control) that the
  // user left as it was passes CanClose unchecked, so that a stored value outside the
  // validator's range stays as stored until the user edits it.
  void SetUneditedTextPasses(bool on) { uneditedTextPasses_ = on; }
  bool CanClose() override;
  std::size_t Transfer(void* buffer, TransferDirection direction) override;
  // Notify EN_SETFOCUS and EN_KILLFOCUS.
  void EvSetFocus() override;
  void EvKillFocus() override;

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;

 private:
  void ApplyLimit();
  void ApplyValidator();
  unsigned textLimit_;
  bool multiLine_ = false;
  std::unique_ptr<Validator> validator_;
  bool uneditedTextPasses_ = false;
  // The text as the program last put it, after the edit's limit cut it.
  std::string programText_;
};

class Button : public Control {
 public:
  Button(Window* parent, int resourceId);
  Button(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
         bool isDefault = false);
  // Presses the button as a click does (for scripts and keyboard handling).
  void Click();

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;
  bool isDefault_ = false;
};

// A push button that shows a picture of the resources (the glyphs 5000 OK, 5002 Cancel,
// 5006 Help) beside its text.
class GlyphButton : public Button {
 public:
  GlyphButton(Window* parent, int resourceId, int bitmapNumber);
  void SetupWindow() override;
  int GetBitmapNumber() const { return bitmapNumber_; }

 private:
  int bitmapNumber_;
};

constexpr int OkGlyph = 5000;
constexpr int CancelGlyph = 5002;
constexpr int HelpGlyph = 5006;

class CheckBox : public Control {
 public:
  CheckBox(Window* parent, int resourceId);
  CheckBox(Window* parent, int id, const std::string& text, int x, int y, int width, int height);
  int GetCheck() const;  // BF_CHECKED or BF_UNCHECKED
  void SetCheck(int state);
  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle() { SetCheck(GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED); }
  // A click as the user makes it (a radio button checks itself and unchecks its group).
  void Click();
  std::size_t Transfer(void* buffer, TransferDirection direction) override;
  std::size_t TransferAlignment() const override { return alignof(std::int32_t); }

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;
};

class RadioButton : public CheckBox {
 public:
  RadioButton(Window* parent, int resourceId);
  RadioButton(Window* parent, int id, const std::string& text, int x, int y, int width, int height);

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
};

class GroupBox : public Control {
 public:
  GroupBox(Window* parent, int resourceId);

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
};

// The transfer record of a list box: its strings and the selected rows.
struct ListBoxData {
  std::vector<std::string> strings;
  std::vector<int> selIndices;
  void AddString(const std::string& text, bool selected = false);
  void Clear() { strings.clear(); selIndices.clear(); }
  int GetSelCount() const { return static_cast<int>(selIndices.size()); }
  // The first selected row's index, or -1.
  int GetSelIndex() const { return selIndices.empty() ? -1 : selIndices.front(); }
  // The first selected row's text cut to maxChars characters, or the empty text.
  std::string GetSelString(std::size_t maxChars = std::string::npos) const;
  void Select(int index);
  void SelectString(const std::string& text);
};

// The transfer record of a combo box: its strings, the text of its selection and its index.
struct ComboBoxData {
  std::vector<std::string> strings;
  std::string selection;
  int selIndex = -1;
  void AddString(const std::string& text, bool selected = false);
  void Clear() { strings.clear(); selection.clear(); selIndex = -1; }
  void Select(int index);
  void SelectString(const std::string& text);
};

constexpr int LB_ERR = -1;

class ListBox : public Control {
 public:
  ListBox(Window* parent, int resourceId);
  ListBox(Window* parent, int id, int x, int y, int width, int height, unsigned styles = 0);

  // Adds the text (in its sorted place when the list is sorted); answers its index.
  virtual int AddString(const std::string& text);
  int InsertString(const std::string& text, int index);  // -1: at the end
  int DeleteString(int index);                            // answers the count left, or LB_ERR
  virtual void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  // The first row at or after start (whole list when -1) that begins with the text, letter case
  // ignored; LB_ERR when none.
  int FindString(const std::string& prefix, int start = -1) const;
  int FindExactString(const std::string& text, int start = -1) const;
  int GetSelIndex() const;
  int SetSelIndex(int index);  // -1 clears; answers LB_ERR for an index out of range
  int SetSelString(const std::string& prefix, int start = -1);
  // The selected row's text cut to maxChars characters; the empty text when none.
  std::string GetSelString(std::size_t maxChars = std::string::npos) const;
  // Rows of a list with several selections.
  int GetSelCount() const;
  std::vector<int> GetSelIndexes() const;
  void SetSel(int index, bool select);
  void SetHorizontalExtent(int pixels);
  int GetHorizontalExtent() const { return horizontalExtent_; }
  // The width in pixels of a text in the list's font.
  int TextWidth(const std::string& text) const;
  bool IsSorted() const;
  std::size_t Transfer(void* buffer, TransferDirection direction) override;
  std::size_t TransferAlignment() const override { return alignof(ListBoxData); }
  // Double-clicks a row as the user does (for scripts).
  void DoubleClick(int index);
  // Takes the selection away as the user does (LBN_SELCANCEL, for scripts).
  void CancelSelection();
  // Tab stops in dialog units of the list's font: a tab in a row's text moves on to the next
  // stop. Without stops tabs stand every 32 dialog units. The stops in pixels from the text's left.
  void SetTabStops(const std::vector<int>& dialogUnits);
  std::vector<int> GetTabStopPixels() const;
  // The height in pixels of one row (also of an empty list: the height its rows will have).
  int GetItemHeight() const;
  // Shows or hides the list's own vertical scroll bar (for a list that a separate bar scrolls).
  void ShowVerticalScrollBar(bool show);
  // Shortens the list to a whole number of rows inside its frame (at least one), as a list box
  // without the no-integral-height style is; answers that number of rows.
  int FitToWholeRows();

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;

 private:
  void ApplyTabStops();
  unsigned styles_ = 0;
  int horizontalExtent_ = 0;
  bool programmatic_ = false;
  std::vector<int> tabStops_;  // dialog units
};

class ComboBox : public Control {
 public:
  ComboBox(Window* parent, int resourceId, unsigned textLimit = 0);
  ComboBox(Window* parent, int id, int x, int y, int width, int height, unsigned styles = 0,
           unsigned textLimit = 0);

  virtual int AddString(const std::string& text);
  int InsertString(const std::string& text, int index);
  int DeleteString(int index);
  virtual void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int FindString(const std::string& prefix, int start = -1) const;
  int GetSelIndex() const;
  int SetSelIndex(int index);
  // Selects the first item from the top that begins with the text (letter case ignored).
  int SetSelString(const std::string& prefix, int start = -1);
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void SetTextLimit(unsigned textLimit);
  unsigned GetTextLimit() const { return textLimit_; }
  bool IsSorted() const;
  std::size_t Transfer(void* buffer, TransferDirection direction) override;
  std::size_t TransferAlignment() const override { return alignof(ComboBoxData); }
  // Chooses an item as the user does (for scripts): selects it and notifies.
  void Choose(int index);

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;

 private:
  unsigned styles_ = 0;
  unsigned textLimit_;
  bool programmatic_ = false;
};

// A scroll bar: a range, a position and the steps of its actions. Every action (line, page, top,
// bottom, thumb) ends in SetPosition, which a control built on the bar overrides to follow it.
class ScrollBar : public Control {
 public:
  ScrollBar(Window* parent, int resourceId);
  ScrollBar(Window* parent, int id, int x, int y, int width, int height, bool horizontal = false);

  void SetRange(int minimum, int maximum);
  void GetRange(int& minimum, int& maximum) const;
  int GetPosition() const { return position_; }
  // Clamps the position to the range and moves the thumb there.
  virtual void SetPosition(int position);
  // The actions, as the bar's arrows, track, thumb and the keys Home and End take them.
  void SBLineUp();
  void SBLineDown();
  void SBPageUp();
  void SBPageDown();
  void SBTop();
  void SBBottom();
  void SBThumbPosition(int position);
  void SBThumbTrack(int position);
  // The steps of a line and a page action.
  int LineMagnitude = 1;
  int PageMagnitude = 10;

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;
  void Connect() override;

 private:
  bool horizontal_ = false;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  bool programmatic_ = false;
};

// A horizontal percentage bar with its value written in it by a printf format ("%d%%").
class Gauge : public Control {
 public:
  Gauge(Window* parent, const std::string& titleFormat, int id, int x, int y, int width, int height);
  void SetValue(int value);
  int GetValue() const { return value_; }
  void SetRange(int minimum, int maximum);
  // The text the bar shows for its value.
  std::string GetValueText() const;

 protected:
  QWidget* MakeOwnWidget(QWidget* parentWidget) override;

 private:
  std::string format_;
  int value_ = 0;
  int minimum_ = 0;
  int maximum_ = 100;
};

}  // namespace fw
