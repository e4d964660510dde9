// Dialog templates of the shell's common dialogs: progress boxes, About, credits, introduction
// and the species and target selections. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// A list choice with OK, Cancel and Help, as the species and target selections are.
// The list is wide enough for a name of 49 characters (the longest a species name may be)
// beside its scroll bar.
fw::DialogTemplate Selection(const char* name, const char* caption, const char* group) {
  return D(name, caption, "MS Sans Serif", 252, 150,
           {C(102, ControlKind::GroupBox, group, 6, 4, 196, 140),
            C(803, ControlKind::ListBox, "", 12, 16, 184, 122, st::Notify | st::VScroll),
            C(1, ControlKind::DefPushButton, "&OK", 208, 8, 38, 22),
            C(2, ControlKind::PushButton, "&Cancel", 208, 34, 38, 22),
            C(9, ControlKind::PushButton, "&Help", 208, 60, 38, 22)});
}

}  // namespace

void InstallDialogs() {
  auto& registry = fw::ResourceRegistry::Instance();

  registry.AddDialog(D("DLG_RUNNING", "Run Status", "Arial", 190, 84,
                       {C(-1, ControlKind::GroupBox, "", 6, 4, 178, 50),
                        C(-1, ControlKind::Static, "Status:", 12, 14, 30, 9),
                        C(102, ControlKind::Static, "", 44, 14, 134, 9),
                        C(105, ControlKind::Frame, "", 12, 30, 166, 14),
                        C(2, ControlKind::PushButton, "&Cancel", 70, 60, 50, 20)}));

  registry.AddDialog(D("DLG_PLSWAIT", "", "MS Sans Serif", 180, 74,
                       {C(-1, ControlKind::GroupBox, "", 6, 4, 168, 64),
                        C(-1, ControlKind::Static, "Please Wait...", 12, 12, 156, 9, st::Centre),
                        C(1, ControlKind::Static, "", 12, 26, 156, 18, st::Centre),
                        C(105, ControlKind::Frame, "", 12, 48, 156, 14)}));

  registry.AddDialog(D("PLSWAIT_DLG", "", "MS Sans Serif", 180, 54,
                       {C(-1, ControlKind::GroupBox, "", 6, 4, 168, 44),
                        C(-1, ControlKind::Static, "Please Wait...", 12, 12, 156, 9, st::Centre),
                        C(100, ControlKind::Static, "", 12, 26, 156, 18, st::Centre)}));

  registry.AddDialog(D("DLG_ABOUT", "About Veldrix for Windows", "MS Sans Serif", 200, 128,
                       {C(-1, ControlKind::GroupBox, "", 6, 4, 188, 92),
                        C(-1, ControlKind::Icon, "ICON_HALDEN", 30, 12, 20, 20),
                        C(-1, ControlKind::Icon, "ICON_VELDRIX", 90, 12, 20, 20),
                        C(-1, ControlKind::Icon, "ICON_LQRS", 150, 12, 20, 20),
                        C(-1, ControlKind::Static, "VELDRIX: climate suitability of species", 12, 40, 176, 10, st::Centre),
                        C(101, ControlKind::Static, "Version", 12, 56, 176, 10, st::Centre),
                        C(102, ControlKind::Static, "First released", 12, 72, 176, 10, st::Centre),
                        C(1, ControlKind::DefPushButton, "&OK", 40, 102, 50, 20),
                        C(103, ControlKind::PushButton, "&Credits", 110, 102, 50, 20)}));

  registry.AddDialog(D("DLG_CREDITS", "Credits", "Arial", 180, 150,
                       {C(-1, ControlKind::Static, "VELDRIX was made by", 6, 6, 168, 10, st::Centre),
                        C(-1, ControlKind::GroupBox, "", 6, 18, 168, 100),
                        C(106, ControlKind::Static, "", 12, 26, 156, 88, st::MultiLine | st::Centre),
                        C(1, ControlKind::DefPushButton, "&OK", 65, 124, 50, 20)}));

  registry.AddDialog(D("DLG_INTRO", "VDWin Intoductions", "MS Sans Serif", 200, 140,
                       {C(-1, ControlKind::GroupBox, "", 6, 4, 188, 84),
                        C(107, ControlKind::Static, "", 12, 12, 176, 72, st::MultiLine),
                        C(1, ControlKind::DefPushButton, "&OK", 140, 98, 50, 20),
                        C(-1, ControlKind::GroupBox, "", 6, 92, 126, 28),
                        C(108, ControlKind::CheckBox, "Disable &Introductions", 12, 102, 116, 12)}));

  registry.AddDialog(Selection("DLG_EDSELECT", "Edit Species", "&Species"));
  registry.AddDialog(Selection("DLG_DELSELECT", "Delete Species", "&Species to delete"));
  registry.AddDialog(Selection("DLG_MCTARGET", "Match Climates Graph", "&Target Location"));

  InstallScenarioDialogs();
  InstallOptionsDialogs();
  InstallTableOptionDialogs();
  InstallSpeciesDialogs();
  InstallTargetDialogs();
  InstallDataFileDialogs();
  InstallCompareLocationsDialogs();
  InstallMatchResultDialogs();
}

}  // namespace resources
