// The frame's menu VDWIN_MENU: File and Operations (File group), Species (Edit group),
// Preferences and Window (Window group), Help (Help group); the result tables' TABLE_MENU; and
// the menu of the comment editor.
#include "platform/fwdefs.h"
#include "platform/resourceregistry.h"
#include "resources/resources.h"

namespace resources {

// Describes three menus as nested item data and hands each finished template to the resource
// registry, where it is found by its name. An item holds its text, a command id and its child
// items; id 0 is used for popup headings and for the "-" separators, which carry no command. Items
// are plain values, so putting one into a list copies it, and later changes to the original do not
// reach the copy.
void InstallMenus() {
  using Item = fw::MenuItemTemplate;
  fw::MenuTemplate menu;
  menu.name = "VDWIN_MENU";
  // This item only holds its three children and does not appear itself. File > New and Operations
  // both copy them, so an entry added here shows up in both menus with the same command id.
  Item analyses{"", 0, {{"Compare &Locations", 801, {}}, {"Compare &Years", 802, {}}, {"&Match Climates", 803, {}}}};
  Item file{"&File", 0, {}};
  file.items.push_back(Item{"&New", 0, analyses.items});
  file.items.push_back(Item{"-", 0, {}});
  file.items.push_back(Item{"&Print...", 805, {}});
  file.items.push_back(Item{"Print &Selection...", 806, {}});
  file.items.push_back(Item{"-", 0, {}});
  file.items.push_back(Item{"E&xit", fw::CM_EXIT, {}});
  Item operations{"&Operations", 0, analyses.items};
  operations.items.push_back(Item{"-", 0, {}});
  operations.items.push_back(Item{"&AtlasDesk", 808, {}});
  operations.items.push_back(Item{"Wx&Vault", 804, {}});
  Item species{"&Species", 0,
               {{"&List All", 816, {}}, {"&Edit Parameters", 811, {}}, {"&New", 812, {}}, {"&Delete", 813, {}},
                {"-", 0, {}}, {"&Import", 814, {}}, {"E&xport", 815, {}}}};
  Item preferences{"&Preferences", 0, {}};
  preferences.items.push_back(Item{"&Scenarios", 0, {{"&Greenhouse", 826, {}}, {"&Irrigation", 827, {}}}});
  // Ids do not follow the order on screen: Match Climates is 825 right after 823, while 824
  // belongs to Others below. An id cannot be worked out from an entry's position.
  preferences.items.push_back(Item{"Result &Table", 0,
                                   {{"Compare &Locations (Av. Yearly)", 821, {}}, {"Compare Locations (&Weekly)", 822, {}},
                                    {"Compare &Years", 823, {}}, {"&Match Climates", 825, {}},
                                    {"Location Met &Data", 828, {}}}});
  preferences.items.push_back(Item{"Match Index &Weights", 829, {}});
  preferences.items.push_back(Item{"Meteorological Data &File...", 881, {}});
  preferences.items.push_back(Item{"&Others", 824, {}});
  Item window{"&Window", 0,
              {{"&Cascade", fw::CM_CASCADECHILDREN, {}}, {"&Tile", fw::CM_TILECHILDREN, {}},
               {"Arrange &icons", fw::CM_ARRANGEICONS, {}}, {"Close &all", fw::CM_CLOSECHILDREN, {}}}};
  Item help{"&Help", 0, {{"&Index\tF1", 901, {}}, {"&Using help", 905, {}}, {"-", 0, {}}, {"&About...", 906, {}}}};
  // The popups are copied here, so their entries must be complete before this line.
  menu.popups = {file, operations, species, preferences, window, help};
  fw::ResourceRegistry::Instance().AddMenu(menu);

  // The result tables' own popup, merged into the Object group while a table is active.
  fw::MenuTemplate table;
  table.name = "TABLE_MENU";
  table.popups = {Item{"&Table", 0, {{"&Columns Displayed", 851, {}}, {"-", 0, {}}, {"C&opy Selection", fw::CM_EDITCOPY, {}}}}};
  fw::ResourceRegistry::Instance().AddMenu(table);

  // The edit and search commands of a text editing dialog, carried out by its text control.
  fw::MenuTemplate editing;
  // This menu is named by number, so a lookup has to build the name with the same NumberedResource
  // call.
  editing.name = fw::NumberedResource(32541);
  Item edit{"&Edit",
            0,
            {{"&Undo", fw::CM_EDITUNDO, {}, "Ctrl+Z"},
             {"Cu&t", fw::CM_EDITCUT, {}, "Ctrl+X"},
             {"&Copy", fw::CM_EDITCOPY, {}, "Ctrl+C"},
             {"&Paste", fw::CM_EDITPASTE, {}, "Ctrl+V"},
             {"&Delete", fw::CM_EDITDELETE, {}, "Del"},
             {"C&lear All", fw::CM_EDITCLEAR, {}, "Ctrl+Del"}}};
  Item search{"&Search",
              0,
              {{"&Find...", fw::CM_EDITFIND, {}},
               {"&Replace...", fw::CM_EDITREPLACE, {}},
               {"&Next", fw::CM_EDITFINDNEXT, {}, "F3"}}};
  editing.popups = {edit, search};
  fw::ResourceRegistry::Instance().AddMenu(editing);
}

}  // namespace resources
