// Fixtures of the picker and target tests: directories of a few names, a directory that records
// which positions were asked for, a dialog that hosts a picker on the target template, and key
// presses and typing as the user does them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "analyses/keycontrol.h"
#include "analyses/locationdirectory.h"
#include "platform/dialog.h"
#include "platform/scriptedservices.h"
#include "shell/shellmessages.h"

namespace pickerfixture {

// Names in mixed case, two alike, one beginning with a letter outside ASCII and some with
// punctuation, each with an id of its own.
inline std::vector<ListLocationDirectory::Entry> PlaceNames() {
  const char* names[] = {
      "Aberdeen", "abidjan",          "Accra",     "Adelaide", "Albany", "alice springs", "Amsterdam", "Athens",
      "Auckland", "Bamako",           "bangkok",   "Berlin",   "Bern",   "Bogota",        "Cairo",     "Canberra",
      "Columbus", "Columbus",         "Dakar",     "Delhi",    "Denver", "Hobart",        "Lima",      "London",
      "Madrid",   "Nairobi",          "O'Higgins", "Oslo",     "Paris",  "Port_Moresby",  "Quito",     "Rome",
      "Santiago", "S\xC3\xA3o Paulo", "Tokyo",     "Zurich"};
  std::vector<ListLocationDirectory::Entry> entries;
  std::int32_t id = 1000;
  for (const char* name : names) entries.push_back({name, id++});
  return entries;
}

// The first n names of the place list, as a directory.
inline ListLocationDirectory FirstPlaces(int n) {
  std::vector<ListLocationDirectory::Entry> entries = PlaceNames();
  entries.resize(static_cast<std::size_t>(n));
  return ListLocationDirectory(entries);
}

// Passes every call on and remembers the highest position whose name was asked for.
class RecordingDirectory : public LocationDirectory {
 public:
  explicit RecordingDirectory(const LocationDirectory& inner) : inner_(inner) {}
  int GetLocationCount() const override { return inner_.GetLocationCount(); }
  const char* GetLocationName(int position) const override {
    highestAsked = std::max(highestAsked, position);
    return inner_.GetLocationName(position);
  }
  std::int32_t GetLocationId(int position) const override { return inner_.GetLocationId(position); }
  int FindLocationId(std::int32_t id) const override { return inner_.FindLocationId(id); }
  bool GetLocationData(std::int32_t id, LocationData* out) const override { return inner_.GetLocationData(id, out); }
  mutable int highestAsked = -1;

 private:
  const LocationDirectory& inner_;
};

// A modeless dialog on the target template with only the picker, which records the picker's
// notifications (the id each came with).
class PickerDialog : public fw::Dialog {
 public:
  explicit PickerDialog(const LocationDirectory& directory, bool autoLayout = true)
      : fw::Dialog(nullptr, "DLG_TARGET") {
    picker = new KeyControl(this, 102, 101, 103, autoLayout, &directory);
    OnMessage(UM_PICKERSELCHANGED, [this](fw::WParam w, fw::LParam) {
      notices.push_back(static_cast<int>(w));
      return 1;
    });
  }
  void SetupWindow() override {
    fw::Dialog::SetupWindow();
    picker->Setup();
  }
  // The rows the list holds now.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < picker->GetList()->GetCount(); ++i) rows.push_back(picker->GetList()->GetString(i));
    return rows;
  }
  KeyControl* picker;
  std::vector<int> notices;
};

// A key pressed on a control's widget.
inline void Press(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

// Types a text into a widget, one character after the other.
inline void Type(QWidget* widget, const std::string& text) {
  for (char c : text) {
    // Qt's key codes of printable ASCII characters are their upper-case codes.
    Press(widget, std::toupper(static_cast<unsigned char>(c)), QString::fromLatin1(&c, 1));
  }
}

inline void Backspace(QWidget* widget) { Press(widget, Qt::Key_Backspace, QStringLiteral("\b")); }

}  // namespace pickerfixture
