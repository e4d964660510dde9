// Dialog templates of the species windows: the species editor, the new-species dialog, the
// comment editor and the soil model dialog. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// Builds and registers the species dialogs. The editor is the largest: a fixed list of controls is
// extended with twelve parameter groups from a table, and the finished template then gets its font
// size. The other three are written out in the install function, where the comment editor is also
// adjusted after D returns, for its font size and menu. Nothing is kept in this code after
// registration.
fw::DialogTemplate SpeciesEditor() {
  // Group boxes 107, 108 and 109 are one or two units wide and serve as vertical dividers at x
  // 136, 282 and 357. They part the basic fields, the parameter groups and the interaction groups,
  // so a control moved across one changes section. Combo 102 and list 104 have no Sorted flag, so
  // their entries keep the order in which they are added.
  std::vector<fw::ControlTemplate> controls = {
      C(-1, ControlKind::GroupBox, "", 4, 4, 129, 25),
      C(-1, ControlKind::Static, "&Name", 10, 5, 24, 8),
      C(101, ControlKind::Edit, "", 6, 14, 124, 12),
      C(-1, ControlKind::GroupBox, "", 4, 29, 129, 108),
      C(-1, ControlKind::Static, "Parameter &Set", 8, 36, 64, 8),
      C(102, ControlKind::ComboBox, "", 7, 45, 73, 51),
      C(-1, ControlKind::Static, "&Parameters", 86, 36, 39, 8),
      C(104, ControlKind::ListBox, "", 86, 45, 42, 44, st::Notify),
      C(1000, ControlKind::Frame, "", 7, 62, 73, 64),
      C(-1, ControlKind::Static, "&Value", 86, 88, 40, 8),
      C(105, ControlKind::Edit, "", 86, 97, 42, 12),
      C(25, ControlKind::PushButton, "&Comment", 86, 113, 42, 13),
      C(888, ControlKind::Static, "", 6, 128, 87, 8),
      C(889, ControlKind::Static, "protected", 95, 127, 35, 8),
      C(103, ControlKind::PushButton, "&Output Text File", 8, 140, 56, 12),
      C(110, ControlKind::PushButton, "Soil Model ", 69, 140, 56, 12),
      C(106, ControlKind::PushButton, "&Save Species", 8, 155, 56, 13),
      C(24, ControlKind::PushButton, "Param &List >>", 69, 155, 56, 13),
      C(1, ControlKind::DefPushButton, "&OK", 17, 172, 43, 20),
      C(9, ControlKind::PushButton, "&Help", 74, 172, 43, 20),
      C(107, ControlKind::GroupBox, "", 136, -3, 1, 199),
      C(26, ControlKind::PushButton, "Interactions &>>", 218, 159, 52, 13),
      C(23, ControlKind::PushButton, "&<< Close", 218, 174, 52, 13),
      C(108, ControlKind::GroupBox, "", 282, -2, 1, 200),
      C(27, ControlKind::PushButton, "<< Close", 295, 174, 52, 13),
      C(109, ControlKind::GroupBox, "", 357, -1, 2, 193),
  };
  // The first four numbers are the outer box and the last four the text area inside it, with the
  // id between them. Rows are initialised by position, so this member order has to match the
  // table.
  struct Group {
    const char* title;
    int x, y, w, h;
    int id;
    int sx, sy, sw, sh;
  };
  // Ids run from 500 to 511 in table order. The first eight groups stand at x 140 and 211, between
  // the dividers at 136 and 282; the four combined stresses stand at 286, beyond the second.
  // Temperature's box spans 140 to 207 and its text area 143 to 205.
  const Group groups[] = {
      {"Temperature", 140, 4, 67, 53, 500, 143, 14, 62, 41},   {"Moisture", 140, 58, 67, 45, 501, 143, 68, 62, 33},
      {"Diapause", 140, 104, 67, 53, 502, 143, 115, 62, 40},   {"Light", 140, 158, 67, 29, 503, 143, 169, 62, 16},
      {"Cold Stress", 211, 4, 67, 45, 504, 214, 15, 62, 32},   {"Heat Stress", 211, 50, 67, 45, 505, 214, 61, 62, 32},
      {"Dry Stress", 211, 96, 67, 29, 506, 214, 107, 62, 16},  {"Wet Stress", 211, 126, 67, 29, 507, 214, 137, 62, 17},
      {"Cold/Dry St.", 286, 5, 67, 37, 508, 289, 16, 62, 24},  {"Cold/Wet St.", 286, 47, 67, 37, 509, 289, 58, 62, 24},
      {"Hot/Dry St.", 286, 89, 67, 37, 510, 289, 100, 62, 24}, {"Hot/Wet St.", 286, 131, 67, 37, 511, 289, 142, 62, 25},
  };
  for (const Group& g : groups) {
    controls.push_back(C(-1, ControlKind::GroupBox, g.title, g.x, g.y, g.w, g.h));
    // The text area starts empty and is reached through its id, while the box around it shares -1
    // with the other captions.
    controls.push_back(C(g.id, ControlKind::Static, "", g.sx, g.sy, g.sw, g.sh));
  }
  // D is given no font size, so the template is held in a local variable and the size is set
  // before it is returned.
  fw::DialogTemplate editor = D("DLG_EDSPECIES", "", "Arial", 361, 196, std::move(controls));
  editor.fontSize = 10;
  return editor;
}

}  // namespace

// Registers the editor, the new-species dialog, the comment editor and the soil model dialog. The
// fields of a template have to be final before AddDialog receives it.
void InstallSpeciesDialogs() {
  auto& registry = fw::ResourceRegistry::Instance();

  registry.AddDialog(SpeciesEditor());

  // The name field and the list are wide enough for a name of 49 characters (the longest a
  // species name may be), the list beside its scroll bar.
  registry.AddDialog(
      D("DLG_NEWSPECIES", "New Species", "MS Sans Serif", 245, 115,
        {C(-1, ControlKind::GroupBox, "", 4, 2, 192, 108), C(-1, ControlKind::Static, "&Name", 10, 8, 33, 8),
         C(102, ControlKind::Edit, "", 8, 17, 184, 12), C(-1, ControlKind::Static, "Copy from &Species", 10, 32, 65, 8),
         C(803, ControlKind::ListBox, "", 8, 41, 184, 65, st::Notify | st::Sorted | st::VScroll),
         C(1, ControlKind::DefPushButton, "&OK", 201, 7, 40, 24),
         C(2, ControlKind::PushButton, "&Cancel", 201, 44, 40, 24),
         C(9, ControlKind::PushButton, "&Help", 201, 80, 39, 24)}));

  // The comment editor: the text control covers group box 102; the menu carries the edit and
  // search commands.
  fw::DialogTemplate comment =
      D("DLG_COMMENT", "", "Arial", 292, 170,
        {C(102, ControlKind::GroupBox, "", 6, 7, 281, 123),
         C(-1, ControlKind::Static, "Comment File Name:", 8, 140, 72, 8),
         C(103, ControlKind::Edit, "", 80, 138, 50, 12), C(1, ControlKind::DefPushButton, "&OK", 152, 138, 40, 24),
         C(2, ControlKind::PushButton, "&Cancel", 200, 138, 40, 24),
         C(9, ControlKind::PushButton, "&Help", 247, 138, 40, 24)});
  comment.fontSize = 10;
  // The menu is named by number, so this value has to equal the number under which the menu is
  // registered.
  comment.menuName = fw::NumberedResource(32541);
  // The template is moved into the call, so comment must not be read after this line.
  registry.AddDialog(std::move(comment));

  // The template does not tie the edits to check box 103: they start enabled whatever its state.
  // Both long labels need MultiLine, as they wrap within 62 units beside their edits.
  registry.AddDialog(
      D("DLG_SOILMODEL", "Soil Model Parameters", "MS Sans Serif", 195, 105,
        {C(-1, ControlKind::GroupBox, "Soil Model Parameters", 10, 8, 122, 92),
         C(103, ControlKind::CheckBox, "Use specific soil parameters", 20, 24, 108, 12),
         C(-1, ControlKind::Static, "&Maximum Soil Moisture Storage:", 20, 42, 62, 24, st::MultiLine),
         C(101, ControlKind::Edit, "", 84, 48, 33, 14),
         C(-1, ControlKind::Static, "&Evapotranspiration Coefficient:", 20, 72, 62, 20, st::MultiLine),
         C(102, ControlKind::Edit, "", 84, 76, 33, 14), C(1, ControlKind::DefPushButton, "&OK", 140, 11, 43, 24),
         C(2, ControlKind::PushButton, "&Cancel", 140, 42, 43, 23),
         C(9, ControlKind::PushButton, "&Help", 140, 73, 43, 24)}));
}

}  // namespace resources
