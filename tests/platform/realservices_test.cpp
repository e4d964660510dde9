// The real message box and help window on the (offscreen) screen: a box is as wide as its
// title and lines need, its long lines broken at blanks; the help window outlives the dialog
// it was opened from.
#include "platform/realservices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

// The boxes are tried on a screen of the size the screenshots use (1280 by 800), where a box's
// own width limit is narrower than three fifths of the screen; set before the test main makes
// the application.
// Run on a real X display under a window manager (scripts/under-window-manager.sh), the tests keep
// its screen.
const bool kUnderWindowManager = qgetenv("QT_QPA_PLATFORM") == "xcb";
const bool kWideScreen = [] {
  if (!kUnderWindowManager)
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELDRIX_TEST_FIXTURES "/wide-screen.json");
  return true;
}();

TEST(WrapMessageText, BreaksLinesAtBlanksAndOverlongWordsAtSeparators) {
  const QFontMetrics metrics(QApplication::font());
  const int width = metrics.horizontalAdvance("The folder of the chosen met-data file");
  const std::string path = "/home/someone/a/rather/deep/folder/of/stations/and/more/metdata.bmt";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {.what = "short lines stay as they are", .text = "Species successfully deleted.\nSecond line."},
      {.what = "a long sentence",
       .text = "The folder of the chosen met-data file has no folder of its own for some "
               "of the program's files. The program goes on using these folders:"},
      {.what = "an indented line with a long path", .text = "    Selections: " + path},
      {.what = "a word without separators", .text = std::string(80, 'x')},
      {.what = "an empty text", .text = ""},
  };
  for (const Case& c : cases) {
    const QString wrapped = QString::fromStdString(WrapMessageText(c.text, metrics, width));
    // Nothing lost or added but line breaks in place of blanks (and in overlong words).
    QString joined = wrapped;
    joined.replace('\n', "");
    QString original = QString::fromStdString(c.text);
    original.replace('\n', "");
    EXPECT_EQ(joined.remove(' '), original.remove(' ')) << c.what;
    for (const QString& line : wrapped.split('\n')) EXPECT_LE(metrics.horizontalAdvance(line), width) << c.what;
  }
  // Whole words where they fit: the sentence breaks only at blanks.
  const QString sentence = QString::fromStdString(WrapMessageText(cases[1].text, metrics, width));
  for (const QString& line : sentence.split('\n'))
    for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
      EXPECT_TRUE(QString::fromStdString(cases[1].text).contains(" " + word + " ") ||
                  QString::fromStdString(cases[1].text).startsWith(word + " ") ||
                  QString::fromStdString(cases[1].text).endsWith(" " + word))
          << word.toStdString();
  EXPECT_EQ(WrapMessageText("Species successfully deleted.\nSecond line.", metrics, width),
            "Species successfully deleted.\nSecond line.");
  // The label keeps its indent; the path goes on lines of its own, broken after separators.
  const QStringList pathLines = QString::fromStdString(WrapMessageText(cases[2].text, metrics, width)).split('\n');
  ASSERT_GT(pathLines.size(), 2);
  EXPECT_EQ(pathLines.front(), "    Selections:");
  for (int i = 1; i + 1 < pathLines.size(); ++i) EXPECT_TRUE(pathLines[i].endsWith('/')) << pathLines[i].toStdString();
}

class RealServicesTest : public test::WindowTest {
 protected:
  void TearDown() override {
    GetServices().messageBox = savedBox;
    GetServices().help = savedHelp;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QTextBrowser*>(w)) delete w;
    test::WindowTest::TearDown();
  }
  std::shared_ptr<MessageBoxService> savedBox = GetServices().messageBox;
  std::shared_ptr<HelpService> savedHelp = GetServices().help;
};

// What the real box showed: its size, its label's width and text.
struct Shown {
  QSize box;
  int labelWidth = 0;
  QString text;
  int widestLine = 0;
};

Shown ShowRealBox(const std::string& text, const std::string& caption) {
  Shown shown;
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box";
      return;
    }
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown.box = box->size();
    shown.labelWidth = label ? label->width() : 0;
    shown.text = label ? label->text() : QString();
    for (const QString& line : shown.text.split('\n'))
      shown.widestLine = std::max(shown.widestLine, label->fontMetrics().horizontalAdvance(line));
    box->buttons().front()->click();
  });
  MakeRealMessageBoxService()->Show(nullptr, text, caption, MB_OK | MB_ICONINFORMATION);
  return shown;
}

TEST_F(RealServicesTest, MessageBoxIsWideEnoughForItsTitleAndItsLines) {
  ASSERT_TRUE(kWideScreen);
  const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
  ASSERT_EQ(screenWidth, 1280);
  struct Case {
    const char* what;
    std::string text;
    std::string caption;
  };
  const Case cases[] = {
      {.what = "a short text under a long title",
       .text = "No species chosen.",
       .caption = "VELDRIX - Compare Locations"},
      {.what = "a first line longer than the screen allows",
       .text = "The folder of the chosen met-data file, /tmp/a/folder/with/a/long/name/for/the/stations/of/the/"
               "whole/world/and/more, has no folder of its own for some of the program's files. The program goes on "
               "using these folders:\n    Selections: /tmp/elsewhere/sel",
       .caption = "VELDRIX"},
  };
  for (const Case& c : cases) {
    const Shown shown = ShowRealBox(c.text, c.caption);
    EXPECT_GE(shown.labelWidth, shown.widestLine) << c.what;
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(shown.box.width(), QFontMetrics(bold).horizontalAdvance(QString::fromStdString(c.caption)) + 100)
        << c.what;
    EXPECT_LE(shown.box.width(), screenWidth) << c.what;
  }
  // The long line was broken at blanks, nothing of it lost.
  const Shown shown = ShowRealBox(cases[1].text, "VELDRIX");
  EXPECT_GT(shown.text.count('\n'), 1);
  QString flat = shown.text;
  EXPECT_EQ(flat.replace('\n', "").remove(' '), QString::fromStdString(cases[1].text).replace('\n', "").remove(' '));
}

// A box grows with its lines while the screen holds them; one of more lines than the screen
// shows keeps every line in a text that scrolls, the whole box on the screen, and answers with
// its buttons as any box.
TEST_F(RealServicesTest, MessageBoxOfMoreLinesThanTheScreenShowsScrolls) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto linesOf = [](int count) {
    std::string text = "Please check these values:\n";
    for (int i = 1; i <= count; ++i) text += "\nThe value " + std::to_string(i) + " of a key lies outside its range.";
    return text;
  };
  // Twenty lines: a message box of them all, taller than twenty lines.
  const Shown grown = ShowRealBox(linesOf(20), "VELDRIX");
  EXPECT_EQ(grown.text.count('\n'), 21);
  EXPECT_GT(grown.box.height(), 20 * QFontMetrics(QApplication::font()).lineSpacing());
  EXPECT_LE(grown.box.height(), screen.height());

  struct Case {
    const char* what;
    unsigned flags;
    const char* button;  // "": Escape
    int answer;
  };
  const Case cases[] = {
      {.what = "OK pressed", .flags = MB_OK | MB_ICONINFORMATION, .button = "OK", .answer = IDOK},
      {.what = "No pressed", .flags = MB_YESNO | MB_ICONQUESTION, .button = "&No", .answer = IDNO},
      {.what = "Escape", .flags = MB_OKCANCEL | MB_ICONEXCLAMATION, .button = "", .answer = IDCANCEL},
  };
  for (const Case& c : cases) {
    const std::string text = linesOf(300);
    QRect frame;
    QString shownText;
    int scrollRange = 0;
    bool isMessageBox = true;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) {
        ADD_FAILURE() << "no box";
        return;
      }
      isMessageBox = qobject_cast<QMessageBox*>(box) != nullptr;
      frame = box->frameGeometry();
      if (auto* lines = box->findChild<QPlainTextEdit*>("veldrix_msgbox_lines")) {
        shownText = lines->toPlainText();
        scrollRange = lines->verticalScrollBar()->maximum();
      }
      if (!*c.button) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
        return;
      }
      for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->text() == c.button) button->click();
    });
    EXPECT_EQ(MakeRealMessageBoxService()->Show(nullptr, text, "VELDRIX", c.flags), c.answer) << c.what;
    EXPECT_FALSE(isMessageBox) << c.what;
    EXPECT_TRUE(screen.contains(frame)) << c.what;
    EXPECT_GT(scrollRange, 0) << c.what;
    // Every line, as given: none is cut or left for a count.
    QString expected = QString::fromStdString(text);
    EXPECT_EQ(shownText, expected) << c.what;
  }
}

void RegisterHelpDialog() {
  DialogTemplate d;
  d.name = "HELPING_DLG";
  d.width = 100;
  d.height = 60;
  d.controls = {{IDOK, ControlKind::PushButton, "OK", 0, 10, 10, 40, 14}};
  ResourceRegistry::Instance().AddDialog(d);
  ResourceRegistry::Instance().AddHelpPage("index.html",
                                           "<html><head><title>Contents</title></head><body>x</body></html>");
}

QTextBrowser* HelpWindow() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* browser = qobject_cast<QTextBrowser*>(w)) return browser;
  return nullptr;
}

// Help asked from a dialog stays open when the dialog closes, modal or modeless, and a later
// Help shows its page in the same window.
TEST_F(RealServicesTest, HelpWindowOutlivesTheDialogThatOpenedIt) {
  RegisterHelpDialog();
  GetServices().help = MakeRealHelpService();
  {
    Dialog modeless(nullptr, "HELPING_DLG");
    ASSERT_TRUE(modeless.Create());
    GetServices().help->Help(&modeless, "vdhelp.hlp", HELP_CONTENTS, 0);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    modeless.Destroy();
  }
  test::ProcessEvents();
  QTextBrowser* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());

  services.OnModal("HELPING_DLG", [](Dialog& d) {
    GetServices().help->Help(&d, "vdhelp.hlp", HELP_CONTENTS, 0);
    d.PressButton(IDOK);
  });
  {
    Dialog modal(nullptr, "HELPING_DLG");
    modal.Execute();
  }
  test::ProcessEvents();
  EXPECT_EQ(HelpWindow(), help);
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_TRUE(HelpWindow()->isVisible());
}

// Takes events until what the window manager does with a window shown anew has been done: until
// the window has kept its place for a while (at most a few seconds). On the offscreen platform,
// which has no window manager, the events at hand.
void Settle(QWidget* window) {
  if (!kUnderWindowManager) {
    test::ProcessEvents();
    return;
  }
  QElapsedTimer all, still;
  all.start();
  still.start();
  QRect last = window->frameGeometry();
  while (all.elapsed() < 3000 && still.elapsed() < 250) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
    if (window->frameGeometry() != last) {
      last = window->frameGeometry();
      still.restart();
    }
  }
}

// Help asked again and again from dialogs puts the help window under each dialog and back, and
// leaves it where it was on the screen each time, also where the window manager places it anew
// each time it is shown under another owner: its frame and its client area, not moved by the
// frame's margins at each change of owner. On the offscreen platform a filter plays the window
// manager that places a window shown anew; only a real one frames the window a moment after it
// is shown, which the continuous integration tries by running this test again under Xvfb and
// openbox (scripts/under-window-manager.sh).
TEST_F(RealServicesTest, HelpWindowKeepsItsPlaceHoweverOftenDialogsAskForIt) {
  RegisterHelpDialog();
  GetServices().help = MakeRealHelpService();
  GetServices().help->Help(nullptr, "vdhelp.hlp", HELP_CONTENTS, 0);
  QTextBrowser* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  Settle(help);
  help->move(300, 200);
  Settle(help);
  const QRect frame = help->frameGeometry();
  const QRect client = help->geometry();
  ASSERT_EQ(frame.topLeft(), QPoint(300, 200));
  // As a window manager does with a window shown anew (where there is none, on the offscreen
  // platform): places it as it likes, here at the
  // screen's corner, once it is on the screen.
  class PlacesNewWindows : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* window = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Show && window) QTimer::singleShot(0, window, [window] { window->move(40, 40); });
      return false;
    }
  } windowManager;
  if (!kUnderWindowManager) help->installEventFilter(&windowManager);

  struct Case {
    const char* what;
    bool modal;
  };
  const Case cases[] = {{.what = "from a modal dialog", .modal = true},
                        {.what = "from a modeless dialog", .modal = false}};
  // A window manager moved the window at about every second press.
  const int presses = kUnderWindowManager ? 8 : 30;
  for (const Case& c : cases) {
    for (int press = 1; press <= presses; ++press) {
      if (c.modal) {
        services.OnModal("HELPING_DLG", [](Dialog& d) {
          GetServices().help->Help(&d, "vdhelp.hlp", HELP_CONTENTS, 0);
          test::ProcessEvents();
          d.PressButton(IDOK);
        });
        Dialog modal(nullptr, "HELPING_DLG");
        modal.Execute();
      } else {
        Dialog modeless(nullptr, "HELPING_DLG");
        ASSERT_TRUE(modeless.Create());
        GetServices().help->Help(&modeless, "vdhelp.hlp", HELP_CONTENTS, 0);
        test::ProcessEvents();
        modeless.Destroy();
      }
      Settle(help);
      ASSERT_EQ(HelpWindow(), help) << c.what;
      EXPECT_TRUE(help->isVisible()) << c.what << ", press " << press;
      EXPECT_EQ(help->geometry(), client) << c.what << ", press " << press;
      // A frame the window manager has not yet told the window of is the client area.
      const bool framed = !kUnderWindowManager || help->frameGeometry() != help->geometry();
      if (framed) {
        EXPECT_EQ(help->frameGeometry(), frame) << c.what << ", press " << press;
      }
      if (help->geometry() != client) break;
    }
  }
  help->removeEventFilter(&windowManager);
}

}  // namespace
