// Dialog templates of the result-table options and match-index weights dialogs.
// Rectangles are in dialog units.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// The general column chooser: 20 hidden, captionless boxes in two columns of ten; the caller
// labels and shows the ones it uses.
fw::DialogTemplate TableOptions() {
  // The group box goes in first and the boxes after it, so the frame precedes its contents in the
  // control order.
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "&Values to Display", 6, 4, 148, 140)};
  // The ids are 102 to 121 and the boxes fill the left column before the right. For i = 13 the id
  // is 115, x is 84 and y is 18 + 12 * 3 = 54. There is no room for a twenty-first box: its id
  // would be 122, which is Select All.
  for (int i = 0; i < 20; ++i)
    controls.push_back(C(102 + i, ControlKind::CheckBox, "", i < 10 ? 14 : 84, 18 + 12 * (i % 10), 64, 10,
                         st::Hidden));
  for (auto control : {C(122, ControlKind::PushButton, "&Select All", 6, 150, 60, 16),
                       C(123, ControlKind::PushButton, "&Deselect All", 72, 150, 60, 16),
                       C(1, ControlKind::DefPushButton, "&OK", 162, 8, 44, 22),
                       C(2, ControlKind::PushButton, "&Cancel", 162, 34, 44, 22),
                       C(9, ControlKind::PushButton, "&Help", 162, 60, 44, 22)})
    controls.push_back(control);
  return D("DLG_TBLOPTS", "Table Options", "MS Sans Serif", 214, 172, std::move(controls));
}

// The Compare Years chooser: met-data boxes first, then the indices, EI last.
fw::DialogTemplate CompareYearsOptions() {
  struct Box {
    int id;
    const char* caption;
  };
  // The ids follow no sequence, so this table is what binds an id to its caption, and its order
  // sets only the position on screen. Keep twenty rows: with fewer, the remaining ones would be
  // zeroed and the loop would pass a null caption.
  const Box boxes[20] = {{120, "TMAX"}, {121, "TMIN"}, {117, "RAIN"}, {1051, "EVAP"}, {118, "DLNG"},
                         {1071, "DD"},  {1072, "GI"},  {112, "TI"},   {114, "MI"},   {113, "DI"},
                         {111, "LI"},   {110, "CS"},   {109, "HS"},   {108, "DS"},   {107, "WS"},
                         {1075, "CDS"}, {1076, "CWS"}, {104, "HDS"},  {102, "HWS"},  {101, "EI"}};
  // Yearly opens the radio set with Group and Weekly follows directly. Their ids are ten apart,
  // 1301 and 1311.
  std::vector<fw::ControlTemplate> controls{
      C(-1, ControlKind::GroupBox, "Table Type", 6, 4, 148, 28),
      C(1301, ControlKind::RadioButton, "&Yearly", 14, 16, 56, 10, st::Group),
      C(1311, ControlKind::RadioButton, "&Weekly", 84, 16, 56, 10),
      C(-1, ControlKind::GroupBox, "Indices to Display", 6, 36, 148, 134)};
  // Index 7, TI, lands at x 14, y 50 + 84 = 134. The last one, EI, is index 19 at x 84, y 158 and
  // ends at 168, just inside the box that ends at 170.
  for (int i = 0; i < 20; ++i)
    controls.push_back(C(boxes[i].id, ControlKind::CheckBox, boxes[i].caption, i < 10 ? 14 : 84,
                         50 + 12 * (i % 10), 56, 10));
  for (auto control : {C(122, ControlKind::PushButton, "&Select All", 6, 176, 60, 16),
                       C(123, ControlKind::PushButton, "&Deselect All", 72, 176, 60, 16),
                       C(1, ControlKind::DefPushButton, "&OK", 162, 8, 44, 22),
                       C(2, ControlKind::PushButton, "&Cancel", 162, 34, 44, 22),
                       C(9, ControlKind::PushButton, "&Help", 162, 60, 44, 22)})
    controls.push_back(control);
  return D("DLG_CYTABLEOPTIONS", "Compare Years Options", "MS Sans Serif", 214, 198, std::move(controls));
}

// The weights: five two-line labels over their edits.
fw::DialogTemplate MatchIndexWeights() {
  struct Weight {
    int id;
    const char* label;
  };
  // Rows are in screen order, not id order. Id 103 is the rainfall total here, whereas in
  // DLG_MCMAPRES 103 is the overall total and rainfall amount is 106, so ids cannot be carried
  // over between the two dialogs.
  const Weight weights[5] = {{104, "Ma&ximum\nTemperature"}, {105, "Mi&nimum\nTemperature"},
                             {103, "Rainfall\n&Total"},      {108, "Relative\n&Humidity"},
                             {107, "Rainfall\n&Pattern"}};
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "Weights", 6, 4, 232, 74)};
  // Columns are 45 units apart. The labels start at 12, 57, 102, 147 and 192, and the last one
  // ends at 236, inside the frame that ends at 238. Pushing the label before its edit lets the
  // mnemonic lead to that edit.
  for (int i = 0; i < 5; ++i) {
    controls.push_back(C(-1, ControlKind::Static, weights[i].label, 12 + 45 * i, 16, 44, 18, st::Centre));
    controls.push_back(C(weights[i].id, ControlKind::Edit, "", 14 + 45 * i, 38, 38, 12));
  }
  // The range is shown as text and the edits carry no limit of their own, so the template does not
  // enforce 0 to 1.
  for (auto control : {C(-1, ControlKind::Static, "Weights in the range 0-1", 12, 60, 220, 10, st::Centre),
                       C(1, ControlKind::DefPushButton, "&OK", 30, 84, 50, 20),
                       C(2, ControlKind::PushButton, "&Cancel", 97, 84, 50, 20),
                       C(9, ControlKind::PushButton, "&Help", 164, 84, 50, 20)})
    controls.push_back(control);
  return D("DLG_MIWEIGHTS", "Match Index Weights", "MS Sans Serif", 244, 110, std::move(controls));
}

}  // namespace

// Builds each of the three templates afresh and hands it to the registry as a temporary.
void InstallTableOptionDialogs() {
  auto& registry = fw::ResourceRegistry::Instance();
  registry.AddDialog(TableOptions());
  registry.AddDialog(CompareYearsOptions());
  registry.AddDialog(MatchIndexWeights());
}

}  // namespace resources
