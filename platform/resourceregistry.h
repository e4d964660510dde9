// Resources as data: dialog templates, menus, the string table and pictures, registered once by
// the resources library and looked up by name (dialogs, menus, pictures) or number (strings).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fwdefs.h"

class QImage;

namespace fw {

// Kinds of dialog controls a template can hold.
enum class ControlKind {
  GroupBox,
  Static,  // text; multi-line when it holds line breaks or has the MultiLine style
  Frame,   // an empty framed rectangle (a place holder, for example for a gauge)
  Icon,    // shows the icon named by the control's text
  Bitmap,  // shows the picture named by the control's text
  Edit,
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  ListBox,
  ComboBox,   // drop-down list unless the style has ComboEditable
  ScrollBar,  // vertical unless the style has HScroll
};

// Control and dialog styles.
namespace style {
constexpr unsigned Sorted = 0x0001;        // list box and combo box keep their strings sorted
constexpr unsigned Notify = 0x0002;        // list box sends selection and double-click notes
constexpr unsigned MultiLine = 0x0004;     // edit or static of several lines
constexpr unsigned ReadOnly = 0x0008;
constexpr unsigned VScroll = 0x0010;
constexpr unsigned HScroll = 0x0020;
constexpr unsigned Disabled = 0x0040;
constexpr unsigned Hidden = 0x0080;
constexpr unsigned Group = 0x0100;         // starts a new group of radio buttons
constexpr unsigned ComboEditable = 0x0200;
constexpr unsigned Right = 0x0400;         // right-aligned text
constexpr unsigned Centre = 0x0800;        // centred text
constexpr unsigned MultiSelect = 0x1000;   // list box with several selected rows
constexpr unsigned Sunken = 0x2000;        // static with a sunken frame
}  // namespace style

// One control of a dialog template: its id (the widget's object name), kind, text, style and
// rectangle in dialog units (x, y, width, height).
struct ControlTemplate {
  int id = -1;
  ControlKind kind = ControlKind::Static;
  std::string text;
  unsigned style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogTemplate {
  std::string name;  // resource name, for example "DLG_RUNNING"
  std::string caption;
  std::string fontName = "MS Sans Serif";
  int fontSize = 8;
  int width = 0;     // dialog units
  int height = 0;
  std::vector<ControlTemplate> controls;
  std::string menuName = std::string();  // a menu bar of the resources over the controls (or none)
  const ControlTemplate* FindControl(int id) const;
};

// Menus: popups with items carrying command ids; a popup belongs to one of the six merge groups
// of an MDI frame (File 0, Edit 1, Container 2, Object 3, Window 4, Help 5).
struct MenuItemTemplate {
  std::string text;  // "-" for a separator
  int id = 0;        // command id, 0 for a popup or a separator
  std::vector<MenuItemTemplate> items;  // the items of a popup
  // The key that chooses the item ("Ctrl+Z", "Del", "F3"); a key name after a tab in the text
  // is only shown, as the frame's "&Index\tF1".
  std::string shortcut = std::string();
  bool IsSeparator() const { return text == "-"; }
  bool IsPopup() const { return !items.empty(); }
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItemTemplate> popups;
};

class ResourceRegistry {
 public:
  static ResourceRegistry& Instance();

  void AddDialog(DialogTemplate dialog);
  const DialogTemplate* FindDialog(const std::string& name) const;
  std::vector<std::string> DialogNames() const;

  void AddMenu(MenuTemplate menu);
  const MenuTemplate* FindMenu(const std::string& name) const;

  void AddString(int id, std::string text);
  // The string of that number, or the empty text.
  std::string LoadString(int id) const;

  // Pictures (bitmaps and icons) are made on first use by a function of the resources library.
  using PictureMaker = std::function<QImage()>;
  void AddPicture(const std::string& name, PictureMaker maker);
  // The picture, or a null image when no picture has that name.
  QImage LoadPicture(const std::string& name) const;
  // The same picture as a bitmap for fw::DC (named by the resource; null when none has that name).
  Bitmap LoadBitmap(const std::string& name) const;
  bool HasPicture(const std::string& name) const;
  // The picture's width and height in pixels (0 by 0 when there is none).
  Size PictureSize(const std::string& name) const;

  // Help pages by name ("index.html", "usinghelp.html"); an anchor "context<n>" in a page
  // makes it the page of help context n.
  void AddHelpPage(const std::string& name, std::string html) { helpPages_[name] = std::move(html); }
  std::string HelpPage(const std::string& name) const {
    auto it = helpPages_.find(name);
    return it == helpPages_.end() ? std::string() : it->second;
  }
  // The name of the page that holds the anchor of help context n; empty when none does.
  std::string HelpPageForContext(int context) const;
  std::vector<std::string> HelpPageNames() const;

 private:
  std::map<std::string, DialogTemplate> dialogs_;
  std::map<std::string, MenuTemplate> menus_;
  std::map<int, std::string> strings_;
  std::map<std::string, PictureMaker> pictures_;
  mutable std::map<std::string, std::shared_ptr<const QImage>> madePictures_;  // each made once
  std::map<std::string, std::string> helpPages_;
};

// Numbered resources (the glyph bitmaps 5000, 5002, 5006) are named "#<number>".
std::string NumberedResource(int number);

}  // namespace fw
