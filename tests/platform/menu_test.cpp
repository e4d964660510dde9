// Menus: pop-up menus at the cursor whose choice reaches the window's command handlers (and
// the scripted double that answers them), enablers that rename items, items with shortcuts,
// and a menu bar in a dialog whose commands reach the dialog and the edit inside it.
#include "platform/menu.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/editfile.h"
#include "platform/mdi.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

constexpr int CM_GRAPH = 862;
constexpr int CM_METDATA = 861;
constexpr int CM_WEEKLY = 863;
constexpr int CM_ZOOM = 842;
constexpr int CM_FINDNEXT = CM_EDITFINDNEXT;
constexpr int CM_COUNT = 950;

// Registers the menus and dialogs that the tests refer to by name. It has to run before the
// application is built, because the frame asks for POPUP_TEST_MENU while it is being set up.
void RegisterResources() {
  MenuTemplate frameMenu;
  frameMenu.name = "POPUP_TEST_MENU";
  // The F1 here is part of the item's text, after a tab, and no key is given as a separate field.
  // The enabler test relies on that difference from the edit menu below.
  frameMenu.popups = {{"&File", 0, {{"E&xit", CM_EXIT, {}}}}, {"&Help", 0, {{"&Index\tF1", 901, {}}}}};
  ResourceRegistry::Instance().AddMenu(frameMenu);
  MenuTemplate mapMenu;
  mapMenu.name = "POPUP_MAP_MENU";
  mapMenu.popups = {{"&Map", 0, {{"&Zoom", CM_ZOOM, {}}}}};
  ResourceRegistry::Instance().AddMenu(mapMenu);
  MenuTemplate editMenu;
  editMenu.name = "EDIT_SEARCH_MENU";
  // An item's fourth field is its real shortcut, as opposed to a key name written into the text.
  // The "-" entry with id 0 is a separator.
  editMenu.popups = {
      {"&Edit",
       0,
       {{"&Undo", CM_EDITUNDO, {}, "Ctrl+Z"},
        {"&Copy", CM_EDITCOPY, {}, "Ctrl+C"},
        {"&Paste", CM_EDITPASTE, {}, "Ctrl+V"},
        {"&Delete", CM_EDITDELETE, {}, "Del"},
        {"-", 0, {}},
        {"C&lear All", CM_EDITCLEAR, {}, "Ctrl+Del"}}},
      {"&Search",
       0,
       {{"&Find...", CM_EDITFIND, {}}, {"&Replace...", CM_EDITREPLACE, {}}, {"&Next", CM_FINDNEXT, {}, "F3"}}},
      {"&Help", 0, {{"&Count", CM_COUNT, {}}}}};
  ResourceRegistry::Instance().AddMenu(editMenu);
  DialogTemplate d;
  d.name = "MENU_DLG";
  d.caption = "Comments";
  d.width = 200;
  d.height = 120;
  d.menuName = "EDIT_SEARCH_MENU";
  d.controls = {{102, ControlKind::GroupBox, "", 0, 6, 6, 188, 80},
                {103, ControlKind::Edit, "", 0, 10, 96, 60, 12},
                {IDOK, ControlKind::DefPushButton, "&OK", 0, 100, 96, 40, 14},
                {IDCANCEL, ControlKind::PushButton, "&Cancel", 0, 150, 96, 40, 14}};
  ResourceRegistry::Instance().AddDialog(d);
  // A copy that differs from MENU_DLG only in its name and its missing menu, so any difference in
  // layout between the two dialogs can come only from the menu bar.
  DialogTemplate plain = d;
  plain.name = "PLAIN_DLG";
  plain.menuName.clear();
  ResourceRegistry::Instance().AddDialog(plain);
}

// Application with an MDI frame whose pointers the tests use directly. They stay null until
// InitMainWindow has run, so InitInstance has to come before any use of them.
class TestApp : public Application {
 public:
  TestApp() : Application("TESTAPP") {}
  void InitMainWindow() override {
    client = new MdiClient;
    frame = new MdiFrame("Frame", client);
    // The six group counts add up to the two pop-ups of the template, File and Help. MapLike's
    // counts likewise add up to its single Map pop-up.
    frame->SetMenuDescr(MenuDescr("POPUP_TEST_MENU", 1, 0, 0, 0, 0, 1));
    SetMainWindow(frame);
  }
  MdiClient* client = nullptr;
  MdiFrame* frame = nullptr;
};

// A map-like child: a right click opens a menu of location commands, one of them only on
// some maps; its zoom item is renamed by its enabler.
class MapLike : public MdiChild {
 public:
  MapLike(MdiClient& client, bool weekly) : MdiChild(client, "Map"), weekly_(weekly) {
    OnCommand(CM_GRAPH, [this] { chosen.push_back(CM_GRAPH); });
    OnCommand(CM_METDATA, [this] { chosen.push_back(CM_METDATA); });
    OnCommand(CM_WEEKLY, [this] { chosen.push_back(CM_WEEKLY); });
    OnCommand(CM_ZOOM, [this] { zoomed = !zoomed; });
    // The enabler reads the flag each time it runs, so the item's text follows the state without
    // the zoom handler having to touch the menu.
    OnCommandEnable(CM_ZOOM, [this](CommandEnabler& ce) { ce.SetText(zoomed ? "&Unzoom" : "&Zoom"); });
    SetMenuDescr(MenuDescr("POPUP_MAP_MENU", 0, 0, 1, 0, 0, 0));
  }
  // Builds the menu anew for each call, shows it at the cursor and returns the chosen id, or 0
  // when nothing was chosen. The weekly item is left out, not grayed, when the map has none, so
  // the list of texts is shorter by one.
  int OpenLocationMenu() {
    PopupMenu menu;
    menu.AppendMenu(MF_STRING, CM_METDATA, "Location &Met Data");
    menu.AppendMenu(MF_STRING, CM_GRAPH, "&Graph");
    if (weekly_) menu.AppendMenu(MF_STRING, CM_WEEKLY, "&Weekly Table");
    int answer = menu.TrackAtCursor(*this);
    // Taken before control returns to the event loop: a count of 0 here together with an entry in
    // chosen later proves that the command was posted and not called from inside the menu.
    chosenBeforeReturn = chosen.size();
    return answer;
  }
  std::vector<int> chosen;
  std::size_t chosenBeforeReturn = 0;
  bool zoomed = false;

 private:
  bool weekly_;
};

class MenuTest : public test::WindowTest {
 protected:
  void SetUp() override {
    RegisterResources();
    app = std::make_unique<TestApp>();
    app->InitInstance();
    // A position unlikely to occur by accident, so that finding it in the recorded menu shows that
    // the cursor really was asked for.
    services.screen->cursor = Point{321, 234};
  }
  void TearDown() override {
    // The application and its windows go before the base fixture is torn down, the reverse of the
    // order in which SetUp builds on it.
    app.reset();
    test::WindowTest::TearDown();
  }
  std::unique_ptr<TestApp> app;
};

TEST_F(MenuTest, PopupChoiceArrivesAfterTheMenuClosesAtTheHandler) {
  struct Case {
    bool weekly;
    int answer;
    std::vector<std::string> texts;
    std::vector<int> chosen;
  };
  // Answers from both kinds of map, then the dismissed menu: an answer of 0 must leave chosen
  // empty even after events are processed.
  const Case cases[] = {
      {.weekly = true,
       .answer = CM_WEEKLY,
       .texts = {"Location &Met Data", "&Graph", "&Weekly Table"},
       .chosen = {CM_WEEKLY}},
      {.weekly = false, .answer = CM_GRAPH, .texts = {"Location &Met Data", "&Graph"}, .chosen = {CM_GRAPH}},
      {.weekly = true, .answer = 0, .texts = {"Location &Met Data", "&Graph", "&Weekly Table"}, .chosen = {}},
  };
  for (const Case& c : cases) {
    auto* map = new MapLike(*app->client, c.weekly);
    map->Create();
    // The answer has to be scripted before the menu opens, since the call returns with it at once.
    services.popupMenus->Expect(c.answer);
    EXPECT_EQ(map->OpenLocationMenu(), c.answer);
    EXPECT_EQ(map->chosenBeforeReturn, 0u);  // posted: the caller finishes first
    // Delivers the posted command to the map's handler; until then chosen is still empty.
    test::ProcessEvents();
    EXPECT_EQ(map->chosen, c.chosen);
    ASSERT_EQ(services.popupMenus->Shown().size(), 1u);
    EXPECT_EQ(services.popupMenus->Shown()[0].texts, c.texts);
    EXPECT_EQ(services.popupMenus->Shown()[0].point, (Point{321, 234}));
    // Forgets the recorded menu, so that the next pass again finds exactly one.
    services.popupMenus->Reset();
    delete map;
  }
}

// The child registers no handler for the graph command, so the only way the counter can reach 1 is
// for the command to pass on to the dialog it hosts.
TEST_F(MenuTest, PopupChoiceTheChildDoesNotHandleReachesItsHostedDialog) {
  class Hosted : public Dialog {
   public:
    Hosted() : Dialog(nullptr, "PLAIN_DLG") {
      OnCommand(CM_GRAPH, [this] { ++graphs; });
    }
    int graphs = 0;
  };
  auto* hosted = new Hosted;
  auto* child = new MdiChild(*app->client, "Analysis", hosted, true);
  child->Create();
  PopupMenu menu;
  menu.AppendMenu(MF_STRING, CM_GRAPH, "&Graph");
  // The double records a separator as "-" and lists grayed items too, which is why three texts are
  // expected although only one item can be chosen.
  menu.AppendSeparator();
  menu.AppendMenu(MF_GRAYED, CM_METDATA, "Location &Met Data");
  services.popupMenus->Expect(CM_GRAPH);
  menu.TrackPopupMenu(TPM_LEFTALIGN, Point{1, 2}, *child);
  test::ProcessEvents();
  EXPECT_EQ(hosted->graphs, 1);
  EXPECT_EQ(services.popupMenus->Shown()[0].texts, (std::vector<std::string>{"&Graph", "-", "Location &Met Data"}));
}

// Tests the double itself: a menu nobody announced, or an answer that the menu does not offer,
// must report a failure and count as no choice. The macros catch the expected failures, so this
// test still passes.
TEST_F(MenuTest, UnexpectedPopupAndUnofferedAnswerFailTheTest) {
  auto* map = new MapLike(*app->client, false);
  map->Create();
  // Starts at a value the menu never returns here, so a 0 afterwards shows that the call really
  // assigned it.
  int answer = -1;
  EXPECT_NONFATAL_FAILURE(answer = map->OpenLocationMenu(), "unexpected pop-up menu");
  EXPECT_EQ(answer, 0);
  // A Match Climates map offers no weekly table: answering with it is the test's fault.
  services.popupMenus->Expect(CM_WEEKLY);
  EXPECT_NONFATAL_FAILURE(answer = map->OpenLocationMenu(), "no enabled command 863");
  EXPECT_EQ(answer, 0);
  test::ProcessEvents();
  EXPECT_TRUE(map->chosen.empty());
}

TEST_F(MenuTest, EnablerRenamesTheItemAsItsStateChanges) {
  auto* map = new MapLike(*app->client, true);
  map->Create();
  EXPECT_EQ(app->frame->GetMenuItemText(CM_ZOOM), "&Zoom");
  // Runs the map's zoom handler, which flips the flag; the next query then gives "&Unzoom". The
  // item is looked up through the frame, though the template that holds it belongs to the child.
  EXPECT_TRUE(app->frame->RouteCommand(CM_ZOOM));
  EXPECT_EQ(app->frame->GetMenuItemText(CM_ZOOM), "&Unzoom");
  // The enabler only sets the text, and that alone must not disable the item.
  EXPECT_TRUE(app->frame->IsMenuItemEnabled(CM_ZOOM));
  // A key name after a tab is only shown: the item has no shortcut of its own.
  QAction* index = FindMenuAction(app->frame->MenuBar(), 901);
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->shortcut().isEmpty());
}

// The comment editor's shape: an edit over the group box, a menu of edit and search commands
// that the edit carries out, and Paste and Clear All enabled only while it is writable.
class CommentDialog : public Dialog {
 public:
  explicit CommentDialog(bool readOnly) : Dialog(nullptr, "MENU_DLG"), readOnly_(readOnly) {
    edit = new EditFile(this, 101, "", 0, 0, 0, 0, "");
    // One enabler serves both commands. It captures the dialog and reads the flag when it runs, so
    // it must not outlive the dialog.
    auto writable = [this](CommandEnabler& ce) { ce.Enable(!readOnly_); };
    OnCommandEnable(CM_EDITPASTE, writable);
    OnCommandEnable(CM_EDITCLEAR, writable);
    OnCommand(CM_COUNT, [this] { ++counted; });
  }
  // The edit is made in the constructor, before the dialog is created, so its read-only state is
  // applied here, once the base class has done its own setup.
  void SetupWindow() override {
    Dialog::SetupWindow();
    edit->SetReadOnly(readOnly_);
  }
  // Created with the dialog as its parent; this class never deletes it.
  EditFile* edit;
  int counted = 0;

 private:
  bool readOnly_;
};

TEST_F(MenuTest, DialogMenuBarCommandsReachTheDialogAndItsEdit) {
  struct Case {
    bool readOnly;
    bool pasteEnabled;
  };
  for (const Case c : {Case{.readOnly = false, .pasteEnabled = true}, Case{.readOnly = true, .pasteEnabled = false}}) {
    CommentDialog dialog(c.readOnly);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.MenuTitles(), (std::vector<std::string>{"&Edit", "&Search", "&Help"}));
    EXPECT_EQ(dialog.IsMenuItemEnabled(CM_EDITPASTE), c.pasteEnabled);
    EXPECT_EQ(dialog.IsMenuItemEnabled(CM_EDITCLEAR), c.pasteEnabled);
    EXPECT_TRUE(dialog.IsMenuItemEnabled(CM_EDITCOPY));  // the edit handles it
    EXPECT_TRUE(dialog.IsMenuItemEnabled(CM_COUNT));     // the dialog handles it
    // Setting text from the program works on a read-only edit too: the read-only pass expects to
    // find this text again below.
    dialog.edit->SetText("some text");
    if (c.readOnly) {
      // Choosing a disabled item reports a failure and must not run the command, so the text
      // stays. In the writable pass the same choice empties the edit.
      EXPECT_NONFATAL_FAILURE(dialog.ChooseMenuItem(CM_EDITCLEAR), "is disabled");
      EXPECT_EQ(dialog.edit->GetText(), "some text");
    } else {
      dialog.ChooseMenuItem(CM_EDITCLEAR);
      EXPECT_EQ(dialog.edit->GetText(), "");
    }
    // The dialog's own command has no enabler and works in both passes, whether or not the edit is
    // writable.
    dialog.ChooseMenuItem(CM_COUNT);
    EXPECT_EQ(dialog.counted, 1);
    dialog.Destroy();
  }
}

TEST_F(MenuTest, DialogMenuItemsCarryTheirShortcutsAndTheControlsStayBelowTheMenu) {
  CommentDialog dialog(false);
  ASSERT_TRUE(dialog.Create());
  auto* bar = dialog.GetWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  struct Case {
    int id;
    const char* keys;
  };
  const Case cases[] = {{.id = CM_EDITUNDO, .keys = "Ctrl+Z"},
                        {.id = CM_EDITDELETE, .keys = "Del"},
                        {.id = CM_EDITCLEAR, .keys = "Ctrl+Del"},
                        {.id = CM_FINDNEXT, .keys = "F3"}};
  for (const Case& c : cases) {
    QAction* action = FindMenuAction(bar, c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->shortcut(), QKeySequence(c.keys)) << c.id;
  }
  // The key chooses its item while the dialog is the active window: F3 without an earlier
  // search asks for the text.
  dialog.edit->SetText("a text");
  // Installed before the key is pressed, because the find dialog opens and is answered while the
  // key press is being handled.
  services.OnModal("FW_FINDDIALOG", [](Dialog& find) {
    find.SetControlText(1152, "text");
    find.PressButton(IDOK);
  });
  QApplication::setActiveWindow(dialog.GetWidget());
  // The key goes to the template's other edit, 103, not to the one being searched, so the
  // selection below shows that the menu's shortcut acted and not the edit's own key handling.
  QTest::keyClick(dialog.ControlWidget(103), Qt::Key_F3);
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dialog.edit->GetWidget())->textCursor().selectedText(), "text");

  // Client coordinates start under the menu bar: the group box keeps its template place.
  Dialog reference(nullptr, "PLAIN_DLG");
  ASSERT_TRUE(reference.Create());
  QWidget* box = dialog.ControlWidget(102);
  QWidget* referenceBox = reference.ControlWidget(102);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), referenceBox->geometry());
  // The client areas match, so the menu bar's height must be added to the window outside them; the
  // next check sees that as a taller window.
  EXPECT_EQ(dialog.GetClientRect(), reference.GetClientRect());
  EXPECT_GT(dialog.GetWindowRect().Height(), reference.GetWindowRect().Height());
  Point boxOnScreen = dialog.ClientToScreen(Point{box->x(), box->y()});
  EXPECT_GE(boxOnScreen.y - dialog.GetWindowRect().top, bar->height());
  reference.Destroy();
  dialog.Destroy();
}

TEST_F(MenuTest, EditFileFindsAndReplacesThroughItsSearchDialogs) {
  CommentDialog dialog(false);
  ASSERT_TRUE(dialog.Create());
  auto* plain = qobject_cast<QPlainTextEdit*>(dialog.edit->GetWidget());
  ASSERT_NE(plain, nullptr);
  // Gives the start of the selection and its text, such as "11:ALPHA". With nothing selected only
  // the cursor position is left, as in "0:".
  auto selection = [plain] {
    QTextCursor cursor = plain->textCursor();
    return std::to_string(cursor.selectionStart()) + ":" + cursor.selectedText().toStdString();
  };
  struct Case {
    const char* text;
    bool matchCase;
    std::vector<std::string> selections;  // of successive searches from the start
  };
  // In "Alpha beta ALPHA gamma alpha" the word starts at 0, 11 and 23. Ignoring case, the fourth
  // search wraps round to 0; matching case, only 23 fits, so the second search finds it again. A
  // miss selects nothing.
  const Case cases[] = {
      {.text = "alpha", .matchCase = false, .selections = {"0:Alpha", "11:ALPHA", "23:alpha", "0:Alpha"}},
      {.text = "alpha", .matchCase = true, .selections = {"23:alpha", "23:alpha"}},
      {.text = "delta", .matchCase = false, .selections = {"0:"}},
  };
  for (const Case& c : cases) {
    // Setting the text also puts the cursor back at the start: the last case expects position 0
    // although the one before it ended at 23.
    dialog.edit->SetText("Alpha beta ALPHA gamma alpha");
    for (const std::string& expected : c.selections) {
      dialog.edit->FindNext(c.text, c.matchCase);
      EXPECT_EQ(selection(), expected) << c.text;
    }
  }

  // Find asks in its dialog; Next repeats; a text not found is told.
  services.OnModal("FW_FINDDIALOG", [](Dialog& find) {
    find.SetControlText(1152, "GAMMA");
    find.PressButton(IDOK);
  });
  // The search typed as "GAMMA" finds "gamma" at 17, so the dialog ignores case unless told
  // otherwise. It is the only occurrence, so Next wraps round to the same place.
  dialog.ChooseMenuItem(CM_EDITFIND);
  EXPECT_EQ(selection(), "17:gamma");
  dialog.ChooseMenuItem(CM_FINDNEXT);
  EXPECT_EQ(selection(), "17:gamma");
  services.OnModal("FW_FINDDIALOG", [](Dialog& find) {
    EXPECT_EQ(find.GetControlText(1152), "GAMMA");  // the last search is proposed
    find.SetControlText(1152, "delta");
    find.PressButton(IDOK);
  });
  // The message box is modal as well, so its answer is scripted before the search that will fail.
  services.messageBoxes->Expect(IDOK, "Cannot find \"delta\".");
  dialog.ChooseMenuItem(CM_EDITFIND);

  // Replace All replaces every occurrence as one undo step; Replace the selected one.
  services.OnModal("FW_REPLACEDIALOG", [](Dialog& replace) {
    replace.SetControlText(1152, "alpha");
    replace.SetControlText(1153, "omega");
    // Button 1025 replaces all occurrences, while IDOK, used further down, replaces just one. Case
    // is ignored here too, so all three spellings of the word become "omega".
    replace.PressButton(1025);
  });
  dialog.ChooseMenuItem(CM_EDITREPLACE);
  EXPECT_EQ(dialog.edit->GetText(), "omega beta omega gamma omega");
  dialog.ChooseMenuItem(CM_EDITUNDO);
  EXPECT_EQ(dialog.edit->GetText(), "Alpha beta ALPHA gamma alpha");
  // Selects "beta" first, so that Replace has a current match to act on. After replacing it, the
  // dialog looks for the next one.
  dialog.edit->FindNext("beta", false);
  services.OnModal("FW_REPLACEDIALOG", [](Dialog& replace) {
    replace.SetControlText(1152, "beta");
    replace.SetControlText(1153, "b");
    replace.PressButton(IDOK);
  });
  services.messageBoxes->Expect(IDOK, "Cannot find");  // no second "beta"
  dialog.ChooseMenuItem(CM_EDITREPLACE);
  EXPECT_EQ(dialog.edit->GetText(), "Alpha b ALPHA gamma alpha");
  dialog.Destroy();
}

// CommentDialog sets enablers only for Paste and Clear All, so the disabled Undo, Delete and
// Replace do not come from it. Copy and the searches stay enabled, even with an empty edit and no
// earlier search.
TEST_F(MenuTest, ReadOnlyEditFileOffersNoChangingCommand) {
  CommentDialog dialog(true);
  ASSERT_TRUE(dialog.Create());
  const std::pair<int, bool> items[] = {{CM_EDITUNDO, false},   {CM_EDITCOPY, true},     {CM_EDITPASTE, false},
                                        {CM_EDITDELETE, false}, {CM_EDITREPLACE, false}, {CM_FINDNEXT, true},
                                        {CM_EDITFIND, true}};
  for (const auto& [id, enabled] : items) EXPECT_EQ(dialog.IsMenuItemEnabled(id), enabled) << id;
  dialog.Destroy();
}

}  // namespace
