// The Match Climates map options: which target and which match value the map shows, the map
// description file, the match level and the legend, edited on values handed in and back on OK.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "shell/dialogbases.h"
#include "shell/filedescriptorlist.h"

// The transfer record of the map options dialog, in the order of its transferring controls.
struct ItemTrans {
  fw::ListBoxData Targets;  // the target names, the mapped one selected
  char MapFile[81] = {};    // map description file name
  std::int32_t IndexChecked[6] =
      {};                    // radios 103..108: total, max. temp., min. temp., rain amount, rain pattern, humidity
  std::int32_t Legend = 0;   // "Display" the legend
  char MatchLevel[81] = {};  // the match level as text
};

class TMCMapFormatDlg : public DlgGlyph {
 public:
  static constexpr int HelpContext = 24;
  // mapDirectory: where the *.rdf map description files are listed from. modifyLegend runs the
  // legend editor over the dialog; without it the Modify button is disabled.
  TMCMapFormatDlg(fw::Window* parent, ItemTrans* trans, const std::string& mapDirectory,
                  std::function<void(fw::Window*)> modifyLegend = {});
  void SetupWindow() override;
  void CmModifyLegend();

 private:
  ItemTrans* Trans;
  std::string mapDirectory_;
  std::function<void(fw::Window*)> modifyLegend_;
  FileDescriptorList* MapList;
  fw::RadioButton* IndexRadio[6];
  fw::CheckBox* LegendBox;
  fw::Edit* LevelEdit;
};

// What the map options change, handed to the dialog and back.
struct MatchMapOptions {
  std::vector<std::string> targetNames;  // in the order chosen
  int mapTarget = 0;                     // index of the mapped target
  std::string mapFile;                   // map description file
  int mapIndex = 0;                      // 0 total .. 5 relative humidity
  bool legend = true;                    // the program's Match Climates legend switch
  float matchLevel = 0.0f;               // below it a location is not drawn as matched
};

// Runs the map options on the values; on OK they take the dialog's (the mapped target is the
// first whose name equals the chosen one, 0 when none is chosen) and the answer is true; on
// Cancel nothing changes.
bool EditMatchMapOptions(fw::Window* parent, MatchMapOptions& options, const std::string& mapDirectory,
                         std::function<void(fw::Window*)> modifyLegend = {});
