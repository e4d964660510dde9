// Control hooks (keys, characters, mouse, paint, focus), the scroll bar's actions, list tab stops
// and selection cancel, statics' line breaks and tabs, control fonts, placing a control on a
// template place holder, and pictures stretched through the device context.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "platform/dcrecorder.h"
#include "platform/dialog.h"
#include "platform/dialogbuilder.h"
#include "platform/qtpainterdc.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

// The ids tie the template's entries to the control objects that ControlsDialog and the tests
// create, so both sides must use the same constants. 999 has to stay free: a test uses it as an id
// that no control has.
constexpr int kEdit = 101, kList = 104, kOther = 103, kStatic = 107, kPlace = 108, kBar = 109;

// Has to run before the dialog's Create. The fixture's dialog object is built earlier, when its
// constructor only names the template, so SetUp registers it in between.
void RegisterControlsDialog() {
  DialogTemplate d;
  d.name = "CONTROLS_DLG";
  d.width = 240;
  d.height = 160;
  d.controls = {
      {kEdit, ControlKind::Edit, "", 0, 10, 10, 80, 12},
      {kOther, ControlKind::Edit, "", 0, 10, 26, 80, 12},
      {kList, ControlKind::ListBox, "", style::Notify, 100, 10, 120, 60},
      {kStatic, ControlKind::Static, "placeholder", 0, 10, 80, 120, 30},
      {kPlace, ControlKind::Frame, "", 0, 140, 80, 60, 40},
      {kBar, ControlKind::ScrollBar, "", 0, 222, 10, 10, 60},
      {IDOK, ControlKind::DefPushButton, "OK", 0, 100, 130, 40, 14},
  };
  ResourceRegistry::Instance().AddDialog(d);
}

// An edit whose key and character hooks record what they see and may keep the event.
class HookedEdit : public Edit {
 public:
  HookedEdit(Window* parent, int id) : Edit(parent, id, 20) {}
  // Records first and decides afterwards, so a kept key still shows up in seen. Not calling the
  // base method is what keeps the key.
  void EvKeyDown(unsigned key, unsigned repeat, unsigned flags) override {
    seen.push_back("down " + std::to_string(key));
    if (!keepKeyDown) Edit::EvKeyDown(key, repeat, flags);
  }
  // Unlike the key-down hook, this one records last. If the character is kept, the record shows
  // the text unchanged.
  void EvChar(unsigned key, unsigned, unsigned) override {
    if (!keepChar) DefaultProcessing();
    // After the default handling the text holds the character, as a type-ahead search needs.
    seen.push_back("char " + std::to_string(key) + " text \"" + GetText() + "\"");
  }
  bool keepKeyDown = false;
  bool keepChar = false;
  std::vector<std::string> seen;
};

// Records clicks and keys before deciding about them, so a test can tell an event that was kept
// from one that never arrived.
class HookedList : public ListBox {
 public:
  HookedList(Window* parent, int id) : ListBox(parent, id) {}
  void EvLButtonDown(unsigned keys, const Point& point) override {
    downs.push_back(point);
    if (!keepClicks) ListBox::EvLButtonDown(keys, point);
  }
  void EvKeyDown(unsigned key, unsigned repeat, unsigned flags) override {
    keys.push_back(key);
    // Down is swallowed without any action, so the selection stays where it is; other keys keep
    // the list's usual behaviour.
    if (key != VK_DOWN) ListBox::EvKeyDown(key, repeat, flags);  // Down is the hook's own
  }
  bool keepClicks = false;
  std::vector<Point> downs;
  std::vector<unsigned> keys;
};

// A control on the frame place holder that paints a picture over its whole client area.
class PictureControl : public Control {
 public:
  PictureControl(Window* parent, int id) : Control(parent, id) {}
  // Ignores the rectangle to be repainted and draws the whole picture each time, scaled to the
  // client area.
  void Paint(DC& dc, bool, const Rect&) override {
    ++paints;
    dc.StretchBitmap(GetClientRect(), picture);
  }
  Bitmap picture;
  int paints = 0;
};

// Records every SetPosition a scroll action ends in.
class RecordingBar : public ScrollBar {
 public:
  RecordingBar(Window* parent, int id) : ScrollBar(parent, id) {}
  // Notes the position as asked for, before the base class limits it to the range. That is why
  // asked can hold 6 for a range that ends at 5.
  void SetPosition(int position) override {
    asked.push_back(position);
    ScrollBar::SetPosition(position);
  }
  std::vector<int> asked;
};

// Creates its controls in the constructor, on ids from the template, and gathers their
// notifications in one list. As edits and list box share that list, tests can check the order
// across controls and also that nothing else was sent.
class ControlsDialog : public Dialog {
 public:
  ControlsDialog() : Dialog(nullptr, "CONTROLS_DLG") {
    edit = new HookedEdit(this, kEdit);
    other = new Edit(this, kOther, 20);
    list = new HookedList(this, kList);
    text = new Static(this, kStatic, 108);
    bar = new RecordingBar(this, kBar);
    // The handlers outlive these loops, so id and code are captured by value; each of the four
    // then adds its own pair.
    for (int code : {EN_SETFOCUS, EN_KILLFOCUS})
      for (int id : {kEdit, kOther}) OnNotify(id, code, [this, id, code] { notes.push_back({id, code}); });
    for (int code : {LBN_SELCHANGE, LBN_SELCANCEL})
      OnNotify(kList, code, [this, code] { notes.push_back({kList, code}); });
  }
  HookedEdit* edit;
  Edit* other;
  HookedList* list;
  Static* text;
  RecordingBar* bar;
  std::vector<std::pair<int, int>> notes;
};

// Sends a key press without a release, straight to the widget, so the test needs no real keyboard
// focus. sendEvent returns after the event is handled: results can be checked at once, and the
// event may live on the stack.
void Type(QWidget* widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &press);
}

// The leftmost column right of `from` that holds a dark pixel in the rows top..bottom.
int FirstInkColumn(const QImage& image, int from, int top, int bottom) {
  // Goes column by column, so the first hit is the leftmost. The column `from` itself counts,
  // while the row `bottom` does not. The grey limit of 100 passes over the pale edges of smoothed
  // letters. Out-of-range bounds are cut to the image.
  for (int x = std::max(0, from); x < image.width(); ++x)
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
      if (qGray(image.pixel(x, y)) < 100) return x;
  // No ink found. Callers that add to the result must allow for this value.
  return -1;
}

class ControlsTest : public test::WindowTest {
 protected:
  // If Create fails, GoogleTest skips the test body but still calls TearDown, so Destroy also runs
  // after a failed Create.
  void SetUp() override {
    RegisterControlsDialog();
    ASSERT_TRUE(dialog.Create());
  }
  void TearDown() override {
    // The dialog's windows go before the base class cleans up; the dialog object itself lives
    // until the fixture is destroyed.
    dialog.Destroy();
    test::WindowTest::TearDown();
  }
  ControlsDialog dialog;
};

TEST_F(ControlsTest, KeyAndCharacterHooksDecideWhatTheEditTypes) {
  struct Case {
    const char* name;
    int key;
    const char* text;
    bool keepKeyDown;
    bool keepChar;
    // Compared as a whole, so it also proves which events did not come: minus gives no key-down
    // and the arrow no character. A key-down carries the key's code and a character its own, hence
    // 65 and then 97 for a typed "a".
    std::vector<std::string> seen;
    const char* typed;
  };
  const std::vector<Case> cases = {
      {.name = "letter",
       .key = Qt::Key_A,
       .text = "a",
       .keepKeyDown = false,
       .keepChar = false,
       .seen = {"down 65", "char 97 text \"a\""},
       .typed = "a"},
      {.name = "key-down kept",
       .key = Qt::Key_A,
       .text = "a",
       .keepKeyDown = true,
       .keepChar = false,
       .seen = {"down 65", "char 97 text \"\""},
       .typed = ""},
      {.name = "character kept",
       .key = Qt::Key_A,
       .text = "a",
       .keepKeyDown = false,
       .keepChar = true,
       .seen = {"down 65", "char 97 text \"\""},
       .typed = ""},
      {.name = "minus has no key code",
       .key = Qt::Key_Minus,
       .text = "-",
       .keepKeyDown = false,
       .keepChar = false,
       .seen = {"char 45 text \"-\""},
       .typed = "-"},
      {.name = "arrow types nothing",
       .key = Qt::Key_Left,
       .text = "",
       .keepKeyDown = false,
       .keepChar = false,
       .seen = {"down 37"},
       .typed = ""},
      {.name = "backspace is a character",
       .key = Qt::Key_Backspace,
       .text = "\b",
       .keepKeyDown = false,
       .keepChar = false,
       .seen = {"down 8", "char 8 text \"\""},
       .typed = ""},
  };
  // The rows share one edit, so its text, record and flags are set anew each time. Clearing the
  // record after SetText drops whatever the reset itself might add. With the key-down kept, the
  // character hook is still called, but its default handling inserts nothing: the expected text is
  // empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.edit->SetText("");
    dialog.edit->seen.clear();
    dialog.edit->keepKeyDown = c.keepKeyDown;
    dialog.edit->keepChar = c.keepChar;
    Type(dialog.edit->GetWidget(), c.key, c.text);
    EXPECT_EQ(dialog.edit->seen, c.seen);
    EXPECT_EQ(dialog.edit->GetText(), c.typed);
  }
}

TEST_F(ControlsTest, KeptEnterDoesNotReachTheDialogsDefaultButton) {
  bool pressed = false;
  dialog.OnCommand(IDOK, [&] { pressed = true; });
  // Keeping the key-down alone must be enough to stop Enter; the character hook is left at its
  // default.
  dialog.edit->keepKeyDown = true;
  Type(dialog.edit->GetWidget(), Qt::Key_Return, "\r");
  EXPECT_FALSE(pressed);
  // Only the first record is checked, since a character record may follow it.
  EXPECT_EQ(dialog.edit->seen.front(), "down 13");
}

TEST_F(ControlsTest, MouseHookSeesListClicksInListCoordinatesAndMayKeepThem) {
  for (const char* name : {"pear", "apple", "fig"}) dialog.list->AddString(name);
  auto* widget = qobject_cast<QListWidget*>(dialog.list->GetWidget());
  QRect row = widget->visualItemRect(widget->item(1));
  QPoint inViewport = row.center();
  // Qt delivers the click to the viewport, whose origin lies inside the list's frame. The hook is
  // expected to see the point measured from the list widget, so the frame's offset is added here.
  QPoint inList = widget->viewport()->mapTo(widget, inViewport);
  // Sends press and release as a pair, so the second click starts from a released button.
  auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, inViewport, widget->viewport()->mapToGlobal(inViewport), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inViewport, widget->viewport()->mapToGlobal(inViewport),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->viewport(), &release);
  };
  dialog.list->keepClicks = true;
  click();
  ASSERT_EQ(dialog.list->downs.size(), 1u);
  EXPECT_EQ(dialog.list->downs[0], (Point{inList.x(), inList.y()}));
  EXPECT_EQ(dialog.list->GetSelIndex(), LB_ERR) << "a kept click selects nothing";
  dialog.list->keepClicks = false;
  click();
  EXPECT_EQ(dialog.list->GetSelIndex(), 1);
  // Two clicks, one notification: the kept one sent none. This is checked before the keys, as
  // moving the selection with Up may add to the notes.
  EXPECT_EQ(dialog.notes, (std::vector<std::pair<int, int>>{{kList, LBN_SELCHANGE}}));

  // Keys: Down is kept by the hook, Up goes on to the list.
  Type(widget, Qt::Key_Down, "");
  EXPECT_EQ(dialog.list->GetSelIndex(), 1);
  Type(widget, Qt::Key_Up, "");
  EXPECT_EQ(dialog.list->GetSelIndex(), 0);
  // Both keys reached the hook, though only Up moved the selection, from row 1 to row 0.
  EXPECT_EQ(dialog.list->keys, (std::vector<unsigned>{VK_DOWN, VK_UP}));
}

TEST_F(ControlsTest, ListSelectionCancelledByTheUserNotifiesCancel) {
  for (const char* name : {"pear", "apple"}) dialog.list->AddString(name);
  auto* widget = qobject_cast<QListWidget*>(dialog.list->GetWidget());
  widget->item(0)->setSelected(true);   // as a click does
  widget->item(0)->setSelected(false);  // as a Ctrl+click on the selected row does
  dialog.list->SetSelIndex(1);          // the program's own change is not notified
  // Unlike SetSelIndex, this call does notify. The four steps therefore leave three notes: a
  // change, a cancel by the user, nothing for SetSelIndex, and a cancel from here.
  dialog.list->CancelSelection();
  EXPECT_EQ(dialog.list->GetSelCount(), 0);
  EXPECT_EQ(dialog.notes,
            (std::vector<std::pair<int, int>>{{kList, LBN_SELCHANGE}, {kList, LBN_SELCANCEL}, {kList, LBN_SELCANCEL}}));
}

// The focus events are sent by hand instead of moving the real focus, which would depend on the
// window being active. The second edit gets no focus-out, so exactly three notes are expected.
TEST_F(ControlsTest, EditsNotifyFocusComingAndGoing) {
  QFocusEvent inFirst(QEvent::FocusIn, Qt::TabFocusReason);
  QFocusEvent outFirst(QEvent::FocusOut, Qt::TabFocusReason);
  QFocusEvent inSecond(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(dialog.edit->GetWidget(), &inFirst);
  QCoreApplication::sendEvent(dialog.edit->GetWidget(), &outFirst);
  QCoreApplication::sendEvent(dialog.other->GetWidget(), &inSecond);
  EXPECT_EQ(dialog.notes,
            (std::vector<std::pair<int, int>>{{kEdit, EN_SETFOCUS}, {kEdit, EN_KILLFOCUS}, {kOther, EN_SETFOCUS}}));
}

TEST_F(ControlsTest, ScrollBarActionsEndInSetPositionWithinTheRange) {
  struct Case {
    const char* name;
    int start;
    std::function<void(ScrollBar&)> action;
    int position;
  };
  // With the range 0 to 50, a line is 1 and a page is 10: 12 becomes 22, while 45 would become 55
  // and stops at 50, and 5 would become -5 and stops at 0.
  const std::vector<Case> cases = {
      {.name = "line down", .start = 0, .action = [](ScrollBar& b) { b.SBLineDown(); }, .position = 1},
      {.name = "line up at the top", .start = 0, .action = [](ScrollBar& b) { b.SBLineUp(); }, .position = 0},
      {.name = "page down", .start = 12, .action = [](ScrollBar& b) { b.SBPageDown(); }, .position = 22},
      {.name = "page down near the end", .start = 45, .action = [](ScrollBar& b) { b.SBPageDown(); }, .position = 50},
      {.name = "page up near the top", .start = 5, .action = [](ScrollBar& b) { b.SBPageUp(); }, .position = 0},
      {.name = "top", .start = 30, .action = [](ScrollBar& b) { b.SBTop(); }, .position = 0},
      {.name = "bottom", .start = 30, .action = [](ScrollBar& b) { b.SBBottom(); }, .position = 50},
      {.name = "thumb past the end", .start = 3, .action = [](ScrollBar& b) { b.SBThumbTrack(70); }, .position = 50},
  };
  RecordingBar& bar = *dialog.bar;
  bar.SetRange(0, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.SetPosition(c.start);
    // Setting the start position goes through the recording override as well, so the record is
    // emptied before the action.
    bar.asked.clear();
    c.action(bar);
    EXPECT_EQ(bar.GetPosition(), c.position);
    // An action calls SetPosition exactly once, even when the position cannot change, as with a
    // line up at the top. A subclass can thus rely on its override to hear of it.
    EXPECT_EQ(bar.asked.size(), 1u);
    EXPECT_EQ(qobject_cast<QScrollBar*>(bar.GetWidget())->value(), c.position);
  }
}

TEST_F(ControlsTest, ScrollBarUserActionsTakeTheSameRoad) {
  RecordingBar& bar = *dialog.bar;
  bar.SetRange(0, 5);
  bar.SetPosition(4);
  bar.asked.clear();
  auto* widget = qobject_cast<QScrollBar*>(bar.GetWidget());
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // already at the end
  widget->triggerAction(QAbstractSlider::SliderToMinimum);
  // From 4 the first step asks for 5. The second asks for 6, which the base class cuts back to 5,
  // and the jump to the minimum asks for 0. The override must see the uncut 6, so Qt's own
  // limiting may not come first.
  EXPECT_EQ(bar.asked, (std::vector<int>{5, 6, 0}));
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_EQ(widget->value(), 0);
}

TEST_F(ControlsTest, ListTabStopsPlaceTheTextAfterATab) {
  dialog.list->SetTabStops({36});
  QWidget* widget = dialog.list->GetWidget();
  // Dialog units depend on the font, so the expected stop is worked out with the list's own font.
  int stop = DialogUnitsToPixels(widget->font(), 36, 0).x();
  ASSERT_FALSE(dialog.list->GetTabStopPixels().empty());
  EXPECT_EQ(dialog.list->GetTabStopPixels()[0], stop);
  dialog.list->AddString("1\tW");
  auto* list = qobject_cast<QListWidget*>(widget);
  QRect row = list->visualItemRect(list->item(0));
  // Grabs the viewport and not the list, because visualItemRect gives its rows in viewport
  // coordinates.
  QImage image = list->viewport()->grab().toImage();
  int first = FirstInkColumn(image, 0, row.top(), row.bottom());
  // Starts 10 pixels after the first ink to get past the digit, so that the next ink found is the
  // W.
  int second = FirstInkColumn(image, first + 10, row.top(), row.bottom());
  ASSERT_GT(first, -1);
  // The text's left margin is a few pixels; the W starts at the stop measured from it.
  EXPECT_GE(second, stop);
  // `first` approximates the left margin, and 3 pixels are allowed for the blank edge of the
  // letter. With a stop at 60 and first ink at 4, the W may start anywhere from 60 to 67.
  EXPECT_LE(second, stop + first + 3);
}

TEST_F(ControlsTest, StaticsBreakLinesAtCarriageReturnsAndKeepTheTextAsSet) {
  struct Case {
    const char* set;
    const char* shown;
  };
  // A lone carriage return and a pair of return and line feed both become one line break, so the
  // pair must not give an empty line. Tabs pass through unchanged.
  for (const Case& c : {Case{"DV0\rDV1", "DV0\nDV1"}, Case{"a\r\nb\rc", "a\nb\nc"}, Case{"one line", "one line"},
                        Case{"x\ty", "x\ty"}}) {
    dialog.text->SetText(c.set);
    // GetText returns the text as it was set, with its carriage returns, so it cannot simply be
    // read back from the label.
    EXPECT_EQ(dialog.text->GetText(), c.set);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.text->GetWidget())->text().toStdString(), c.shown);
  }
  // A static keeps at most its limit less one characters.
  dialog.text->SetText(std::string(200, 'x'));
  EXPECT_EQ(dialog.text->GetText().size(), 107u);
}

TEST_F(ControlsTest, StaticsExpandTabsToStopsOfEightCharacters) {
  dialog.text->SetText("i\tW\rWW\tW");
  auto* label = qobject_cast<QLabel*>(dialog.text->GetWidget());
  QImage image = label->grab().toImage();
  int lineHeight = label->fontMetrics().height();
  // The stop is eight average character widths of the label's own font, not eight spaces.
  int stop = label->fontMetrics().averageCharWidth() * 8;
  // The second column of both lines starts at the same tab stop, whatever comes before it.
  int firstLine = FirstInkColumn(image, label->fontMetrics().horizontalAdvance("i") + 2, 0, lineHeight);
  // The rows from one line height to two hold the second line. The search begins just after "WW",
  // so it finds the letter behind the tab; this relies on the text starting at the label's top
  // edge.
  int secondLine = FirstInkColumn(image, label->fontMetrics().horizontalAdvance("WW") + 2, lineHeight, 2 * lineHeight);
  EXPECT_GE(firstLine, stop - 1);
  EXPECT_NEAR(firstLine, secondLine, 1);
}

TEST_F(ControlsTest, ControlFontIsSetAndReadInTheProgramsTerms) {
  Font font("Courier New", -20, 0, 0, FontWeight::Bold);
  font.italic = true;
  dialog.other->SetWindowFont(font);
  Font read = dialog.other->GetWindowFont();
  // The name read back is that of the substitute font, not the one asked for, while height, weight
  // and italics return as set. The negative height must keep its sign: in Windows terms it
  // measures the characters without the internal leading.
  EXPECT_EQ(read.faceName, "Liberation Mono");
  EXPECT_EQ(read.height, -20);
  EXPECT_EQ(read.weight, FontWeight::Bold);
  EXPECT_TRUE(read.italic);
}

TEST_F(ControlsTest, ProgramMadeControlPlacedOnAPlaceHolder) {
  // Starts with an empty rectangle, so its later place can only come from PlaceOn. It is added
  // after the dialog was created and therefore needs its own Create.
  auto* gauge = new Gauge(&dialog, "%d%%", 300, 0, 0, 0, 0);
  ASSERT_TRUE(gauge->Create());
  EXPECT_TRUE(gauge->PlaceOn(kPlace));
  EXPECT_EQ(gauge->GetRectInParent(), dialog.GetControlRect(kPlace));
  // Keeps the comparison above from passing on two empty rectangles.
  EXPECT_FALSE(dialog.GetControlRect(kPlace).IsEmpty());
  EXPECT_FALSE(gauge->PlaceOn(999));
  EXPECT_TRUE(dialog.GetControlRect(999).IsEmpty());
}

TEST_F(ControlsTest, PaintHookDrawsAStretchedPictureOverTheControl) {
  auto* picture = new PictureControl(&dialog, kPlace);
  ASSERT_TRUE(picture->Create());
  // Two by two: red, green / blue, white.
  picture->picture =
      Bitmap{.width = 2, .height = 2, .pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, .name = "TEST"};
  QWidget* widget = picture->GetWidget();
  // grab renders the widget at once and so calls the paint hook; the picture has to be set before
  // this.
  QImage image = widget->grab().toImage();
  EXPECT_GE(picture->paints, 1);
  int w = widget->width(), h = widget->height();
  struct Sample {
    int x, y;
    QRgb colour;
  };
  // Four samples lie one pixel in from the corners. The fifth, just above and left of the middle,
  // must still be pure red, so the enlarged pixels keep hard edges and are not blended.
  for (Sample s : {Sample{1, 1, qRgb(255, 0, 0)}, Sample{w - 2, 1, qRgb(0, 255, 0)}, Sample{1, h - 2, qRgb(0, 0, 255)},
                   Sample{w - 2, h - 2, qRgb(255, 255, 255)}, Sample{w / 2 - 1, h / 2 - 1, qRgb(255, 0, 0)}})
    EXPECT_EQ(image.pixel(s.x, s.y) & 0xFFFFFF, s.colour & 0xFFFFFF) << s.x << "," << s.y;
}

TEST(StretchBitmapTest, RecorderKeepsTheRectangleAndThePicturesName) {
  RecorderDC dc;
  Bitmap bitmap{
      .width = 126, .height = 126, .pixels = std::vector<std::uint32_t>(126 * 126, 0xFF000000), .name = "BMP_HS"};
  // The recorded line identifies the picture by name and own size, not by its pixels, so pictures
  // that tests must tell apart need different names.
  dc.StretchBitmap(Rect{1, 1, 74, 65}, bitmap);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"StretchBitmap 1,1 74,65 \"BMP_HS\" 126x126"}));
}

TEST(StretchBitmapTest, PictureAndImageConvertBothWays) {
  Bitmap bitmap{.width = 3, .height = 1, .pixels = {0xFF102030, 0xFF405060, 0xFF708090}, .name = "X"};
  QImage image = QtPainterDC::ToQImage(bitmap);
  ASSERT_EQ(image.size(), QSize(3, 1));
  // Pins the order of the colour channels, which the round trip below could not show: a swap made
  // in both directions would cancel out.
  EXPECT_EQ(image.pixel(1, 0), 0xFF405060u);
  Bitmap back = QtPainterDC::FromQImage(image, "X");
  EXPECT_EQ(back.pixels, bitmap.pixels);
  // Nothing in gives nothing out: an empty image and an unknown resource name both yield a null
  // bitmap instead of an error.
  EXPECT_TRUE(QtPainterDC::FromQImage(QImage()).IsNull());
  EXPECT_TRUE(ResourceRegistry::Instance().LoadBitmap("NO_SUCH_PICTURE").IsNull());
}

// A combo box narrower than its items drops down a list as wide as the widest of them (a
// species name may have 49 characters), whether the box comes from a template or the program,
// also in a style whose list is only as wide as the box of its own (Windows; Fusion, the default
// here, widens it itself).
TEST_F(ControlsTest, ComboDropDownIsAsWideAsItsWidestItem) {
  DialogTemplate d;
  d.name = "COMBO_DLG";
  d.width = 200;
  d.height = 80;
  d.controls = {{121, ControlKind::ComboBox, "", style::Sorted | style::VScroll, 10, 10, 60, 60}};
  ResourceRegistry::Instance().AddDialog(d);
  Dialog host(nullptr, "COMBO_DLG");
  // The first combo takes its place from the template entry 121. The second has no entry and
  // brings its own rectangle, so both ways of making a box are covered.
  auto* fromTemplate = new ComboBox(&host, 121);
  auto* madeHere = new ComboBox(&host, 122, 10, 40, 60, 60);
  ASSERT_TRUE(host.Create());
  const std::string longName = "Example cold-tolerant shrub of the high moorlands";
  ASSERT_EQ(longName.size(), 49u);
  // setStyle does not take ownership, so this pointer keeps the style alive while the boxes use
  // it. Being declared after host, it is destroyed before host.
  std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  ASSERT_NE(windows, nullptr);
  for (QStyle* style : {static_cast<QStyle*>(nullptr), windows.get()}) {
    SCOPED_TRACE(style ? "Windows" : "the default style");
    for (ComboBox* combo : {fromTemplate, madeHere}) {
      auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
      ASSERT_NE(box, nullptr);
      if (style) box->setStyle(style);
      combo->ClearList();
      combo->AddString("(none)");
      combo->AddString(longName);
      const int needed = box->view()->fontMetrics().horizontalAdvance(QString::fromStdString(longName));
      // If the box were already wide enough, the test would prove nothing about widening.
      ASSERT_LT(box->width(), needed);
      box->showPopup();
      // Lets the popup be laid out and shown before its widths are read.
      test::ProcessEvents();
      EXPECT_TRUE(box->view()->isVisible());
      // Measures the viewport, which leaves out frame and scroll bar, so the longest name has to
      // fit into the visible part.
      EXPECT_GE(box->view()->viewport()->width(), needed) << combo->Id();
      box->hidePopup();
      // Emptied and filled with short names, it drops down at its own width again.
      combo->ClearList();
      combo->AddString("(none)");
      // A minimum width left from the long name would keep the list wide for good, so it has to
      // shrink when the items change, even before the popup opens again.
      EXPECT_LT(box->view()->minimumWidth(), needed) << combo->Id();
      box->showPopup();
      test::ProcessEvents();
      EXPECT_LT(box->view()->width(), needed) << combo->Id();
      box->hidePopup();
    }
  }
  // The boxes take the default style back before the Windows style goes.
  for (ComboBox* combo : {fromTemplate, madeHere}) qobject_cast<QComboBox*>(combo->GetWidget())->setStyle(nullptr);
  host.Destroy();
}

}  // namespace
