// File-descriptor lists over fixture folders, and the name choice dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/resourceregistry.h"
#include "resources/resources.h"
#include "shell/filedescriptorlist.h"
#include "windowtest.h"

namespace {

// Checks a combo box that shows files by a descriptor text while its transfer buffer carries file
// names, and a name-choice dialog run modally. The fixture registers a picker template, and Picker
// attaches the list to that template's combo box. Tests then push a file name in with Set, read
// the selection, and pull a name back with Get; a name without a match ends on the "(none)" row.
const std::string SelFolder = std::string(VELDRIX_TEST_FIXTURES) + "/sel";

void RegisterPicker() {
  fw::DialogTemplate d;
  d.name = "TEST_PICKER";
  d.width = 200;
  d.height = 60;
  // Id 300 must match the id Picker passes to its list. The box is sorted, yet the tests expect
  // "(none)" at row 0 even with an empty descriptor present, which plain text order would put
  // first.
  d.controls = {{300, fw::ControlKind::ComboBox, "", fw::style::Sorted, 10, 10, 180, 80},
                {fw::IDOK, fw::ControlKind::DefPushButton, "&OK", 0, 10, 40, 40, 14}};
  fw::ResourceRegistry::Instance().AddDialog(d);
}

class Picker : public fw::Dialog {
 public:
  Picker(const std::string& folder) : fw::Dialog(nullptr, "TEST_PICKER") {
    list = new FileDescriptorList(folder.c_str(), "*.sel", 80, this, 300);
  }
  FileDescriptorList* list;
};

class FileDescriptorTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    RegisterPicker();
  }
};

TEST_F(FileDescriptorTest, ListsFilesByFirstLineWithNoneOnTop) {
  Picker picker(SelFolder);
  ASSERT_TRUE(picker.Create());
  FileDescriptorList& list = *picker.list;
  std::vector<std::string> descriptors;
  for (const auto& entry : list.Entries()) descriptors.push_back(entry);
  // Sorted by descriptor; equal descriptors keep the name order; a long line is cut to 79.
  EXPECT_EQ(descriptors, (std::vector<std::string>{"", "Africa", "Asia", "Europe", "Europe north", "Europe north",
                                                     std::string(79, 'L')}));
  // Entries leave out the "(none)" row, so entry 4 is row 5 of the box, and seven entries give a
  // count of 8.
  EXPECT_EQ(list.Entries()[4].GetFileName(), std::string("a.sel"));
  EXPECT_EQ(list.GetString(0), "(none)");
  EXPECT_EQ(list.GetCount(), 8);
  EXPECT_EQ(list.GetSelIndex(), 0);
  EXPECT_EQ(list.GetSelFileName(), nullptr);

  // Setting e.sel selects by its descriptor, "Europe north", which a.sel shares, so the name read
  // back differs from the one set.
  char buffer[81] = "e.sel";
  list.Transfer(buffer, fw::TransferDirection::Set);
  // The two equal descriptors: the first entry's file wins.
  EXPECT_STREQ(list.GetSelFileName(), "a.sel");
  EXPECT_STREQ(list.GetSelDescriptor(), "Europe north");
  std::strcpy(buffer, "b.sel");
  list.Transfer(buffer, fw::TransferDirection::Set);
  EXPECT_STREQ(list.GetSelDescriptor(), "Europe");
  list.Transfer(buffer, fw::TransferDirection::Get);
  EXPECT_STREQ(buffer, "b.sel");
  // No entry matches this spelling, so the selection drops to row 0 and Get overwrites the buffer
  // with an empty string.
  std::strcpy(buffer, "B.SEL");  // letter case counts
  list.Transfer(buffer, fw::TransferDirection::Set);
  EXPECT_EQ(list.GetSelIndex(), 0);
  list.Transfer(buffer, fw::TransferDirection::Get);
  EXPECT_STREQ(buffer, "");
  // The length of 80 given to the list plus a terminator makes 81, the size a caller's buffer must
  // have.
  EXPECT_EQ(list.Transfer(nullptr, fw::TransferDirection::Size), 81u);
  picker.Destroy();
}

// A missing folder must act like an empty one: one row, and a name set earlier comes back empty.
// Listing must also leave the process's current directory as it was.
TEST_F(FileDescriptorTest, MissingOrEmptyFolderListsNoneOnlyAndKeepsWorkingDirectory) {
  std::filesystem::path before = std::filesystem::current_path();
  for (std::string folder :
       {std::string(VELDRIX_TEST_FIXTURES "/no-such-folder"), std::string(VELDRIX_TEST_FIXTURES "/empty")}) {
    Picker picker(folder);
    ASSERT_TRUE(picker.Create());
    EXPECT_EQ(picker.list->GetCount(), 1) << folder;
    EXPECT_EQ(picker.list->GetString(0), "(none)");
    char buffer[81] = "a.sel";
    picker.list->Transfer(buffer, fw::TransferDirection::Set);
    picker.list->Transfer(buffer, fw::TransferDirection::Get);
    EXPECT_STREQ(buffer, "");
    picker.Destroy();
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(FileDescriptorTest, NameChoiceDoubleClickCountsAsOk) {
  for (bool doubleClick : {true, false}) {
    fw::ListBoxData data;
    // Added out of alphabetical order: row 1 is "Aphid" only while the list keeps this order,
    // since sorting would put "Beetle" there.
    data.AddString("Beetle");
    data.AddString("Aphid");
    TNameSelDlg dialog(nullptr, "DLG_EDSELECT", 44);
    dialog.SetTransferBuffer(&data, sizeof data);
    // Execute blocks until the dialog ends, so the handler that drives it has to be registered
    // beforehand.
    services.OnModal("DLG_EDSELECT", [doubleClick](fw::Dialog& d) {
      auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(803));
      if (doubleClick) {
        list->DoubleClick(1);
      } else {
        list->SetSelIndex(1);
        d.PressButton(fw::IDOK);
      }
    });
    EXPECT_EQ(dialog.Execute(), fw::IDOK);
    EXPECT_EQ(data.GetSelString(50), "Aphid");
  }
}

}  // namespace
