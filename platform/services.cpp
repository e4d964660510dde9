// Real defaults of the services, on Qt: message boxes, file dialogs, the help window, program
// start without a shell, beep, override cursor, timers, clock, screen, exit and instance lock.
#include "platform/services.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/realservices.h"
#include "platform/resourceregistry.h"
#include "platform/window.h"

namespace fw {
namespace {

QWidget* OwnerWidget(Window* owner) { return owner ? owner->GetWidget() : nullptr; }

// The room a window manager takes beside a title: the icon, the buttons and the margins.
constexpr int kTitleBarExtra = 140;

// The screen's room for a box shown over a window (or the active one, or the screen).
QRect Available(QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The widest a message box makes itself on that screen: the screen on a small one, else 480
// less than the screen and at most 1000.
int WidestBox(const QRect& available) {
  return available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
}

// The height a message box needs besides its lines: its title bar, margins and buttons.
constexpr int kRoomBesideLines = 160;

// Centres a box shown over a window (over that window, else the screen), whole on the screen.
void PlaceOver(QWidget* box, QWidget* over) {
  const QRect available = Available(over);
  const QRect area = over && over != box ? over->frameGeometry() : available;
  QRect placed(QPoint(0, 0), box->frameGeometry().size());
  placed.moveCenter(area.center());
  placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() - placed.width())));
  placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() - placed.height())));
  box->move(placed.topLeft());
}

// A message box as wide as its title and its longest line need, so that neither is cut, and
// centred over its owner's window once its size is known (or over the active window, or the
// screen, without an owner). The box sizes itself when shown and again when its layout changes,
// within a limit of its own (its "hard limit"); its lines are broken at blanks to fit within
// that limit, and its text is given the width that its lines and its title need.
class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  // Sets the text, broken into lines that fit beside the icon within the widest box.
  void SetWrappedText(const std::string& text, QWidget* over) {
    setTextFormat(Qt::PlainText);
    const int most = std::min(Available(over).width() * 3 / 5, WidestBox(Available(over)) - AroundText() - 4);
    setText(QString::fromStdString(WrapMessageText(text, fontMetrics(), std::max(most, 100))));
  }

  // True when the text set would make the box taller than the screen leaves for it.
  bool TooTall(QWidget* over) const {
    const int lines = static_cast<int>(text().count('\n')) + 1;
    return lines * fontMetrics().lineSpacing() > Available(over).height() - kRoomBesideLines;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QRect available = Available(over);
    if (QLabel* label = findChild<QLabel*>("qt_msgbox_label")) {
      int widest = 0;
      for (const QString& line : label->text().split('\n'))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
      QFont titleFont = font();
      titleFont.setBold(true);
      const int title = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtra - AroundText();
      label->setMinimumWidth(std::min(std::max(widest + 2, title), WidestBox(available) - AroundText()));
    }
    QMessageBox::showEvent(event);  // sizes the box
    PlaceOver(this, over);
  }

 private:
  // The width beside the text: the box's margins, and the icon with its spacing.
  int AroundText() const {
    int around = 0;
    if (QLayout* grid = layout()) {
      const QMargins margins = grid->contentsMargins();
      around += margins.left() + margins.right();
      if (auto* icon = findChild<QLabel*>("qt_msgboxex_icon_label"); icon && !icon->pixmap().isNull())
        around += icon->sizeHint().width() + std::max(0, grid->spacing());
    }
    return around;
  }
};

// A message box whose lines are more than its screen can show: the box as a message box has it
// (icon, buttons, centred over its owner's window), its lines in a read-only text that scrolls
// and breaks them at blanks, as wide as they need within the message box's limit and as tall as
// the screen leaves.
class ScrollingMessageBox : public QDialog {
 public:
  ScrollingMessageBox(QWidget* owner, const QString& caption, const QPixmap& icon, const QString& lines)
      : QDialog(owner) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("veldrix_msgbox_lines");
    text_->setReadOnly(true);
    // The keys move through the lines as well as the scroll bar does.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(lines);
    grid->addWidget(text_, 0, 1);
    buttons_ = new QDialogButtonBox(this);
    grid->addWidget(buttons_, 1, 0, 1, 2);
  }

  QAbstractButton* addButton(const QString& label, QMessageBox::ButtonRole role) {
    QPushButton* button = buttons_->addButton(label, static_cast<QDialogButtonBox::ButtonRole>(role));
    QObject::connect(button, &QPushButton::clicked, this, [this, button] {
      clicked_ = button;
      accept();
    });
    return button;
  }
  QAbstractButton* clickedButton() const { return clicked_; }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QRect available = Available(over);
    int widest = 0;
    for (const QString& line : text_->toPlainText().split('\n'))
      widest = std::max(widest, text_->fontMetrics().horizontalAdvance(line));
    const int beside = static_cast<int>(2 * text_->document()->documentMargin()) + 2 * text_->frameWidth() +
                       text_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    text_->setMinimumWidth(std::min(widest + beside, WidestBox(available) - 100));
    text_->setMinimumHeight(std::max(100, available.height() - kRoomBesideLines));
    QDialog::showEvent(event);
    adjustSize();
    PlaceOver(this, over);
  }

 private:
  QPlainTextEdit* text_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QAbstractButton* clicked_ = nullptr;
};

class RealMessageBox : public MessageBoxService {
 public:
  int Show(Window* owner, const std::string& text, const std::string& caption,
           unsigned flags) override {
    CentredMessageBox box(OwnerWidget(owner));
    box.setWindowTitle(QString::fromStdString(caption));
    switch (flags & MB_ICONMASK) {
      case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    // After the icon, whose width the lines are fitted beside.
    QWidget* over = OwnerWidget(owner) ? OwnerWidget(owner)->window() : QApplication::activeWindow();
    box.SetWrappedText(text, over);
    if (box.TooTall(over)) {
      // The lines as given: the text breaks them at blanks to its own width.
      ScrollingMessageBox tall(OwnerWidget(owner), box.windowTitle(), box.iconPixmap(), QString::fromStdString(text));
      return Run(tall, flags);
    }
    return Run(box, flags);
  }

 private:
  // Adds the buttons of flags to the box, runs it and answers the id of the button pressed.
  template <class Box>
  static int Run(Box& box, unsigned flags) {
    std::map<QAbstractButton*, int> ids;
    auto add = [&](const char* label, QMessageBox::ButtonRole role, int id) {
      ids[box.addButton(QString::fromUtf8(label), role)] = id;
    };
    switch (flags & MB_BUTTONMASK) {
      case MB_OKCANCEL: add("OK", QMessageBox::AcceptRole, IDOK); add("Cancel", QMessageBox::RejectRole, IDCANCEL); break;
      case MB_YESNOCANCEL:
        add("&Yes", QMessageBox::YesRole, IDYES); add("&No", QMessageBox::NoRole, IDNO);
        add("Cancel", QMessageBox::RejectRole, IDCANCEL); break;
      case MB_YESNO: add("&Yes", QMessageBox::YesRole, IDYES); add("&No", QMessageBox::NoRole, IDNO); break;
      case MB_RETRYCANCEL: add("&Retry", QMessageBox::AcceptRole, IDRETRY); add("Cancel", QMessageBox::RejectRole, IDCANCEL); break;
      default: add("OK", QMessageBox::AcceptRole, IDOK); break;
    }
    if (flags & MB_TASKMODAL) box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    auto it = ids.find(box.clickedButton());
    if (it != ids.end()) return it->second;
    // Escape or the close box: Cancel where there is one, else the only button.
    unsigned buttons = flags & MB_BUTTONMASK;
    if (buttons == MB_YESNO) return IDNO;
    return buttons == MB_OK ? IDOK : IDCANCEL;
  }
};

// "Species Files (*.vdp)|*.vdp|All Files (*.*)|*.*|" -> "Species Files (*.vdp)", "All Files (*.*)"
QStringList QtFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    if (!label.contains('(')) label += " (" + patterns + ")";
    out << label;
  }
  return out;
}

class RealFileDialog : public FileDialogService {
 public:
  bool Open(Window* owner, FileDialogRequest& request) override { return Run(owner, request, false); }

 protected:
  bool ChooseSaveName(Window* owner, FileDialogRequest& request) override { return Run(owner, request, true); }

 private:
  static bool Run(Window* owner, FileDialogRequest& request, bool save) {
    QFileDialog dialog(OwnerWidget(owner), QString::fromStdString(request.title),
                       QString::fromStdString(request.initialDirectory));
    const QStringList filters = QtFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex > 0 && request.filterIndex < filters.size()) {
      dialog.selectNameFilter(filters[request.filterIndex]);
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // A saved name gets its extension, and the question about an existing file, from Save.
    if (!save && !request.defaultExtension.empty())
      dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.fileName = dialog.selectedFiles().front().toStdString();
    request.filterIndex = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return true;
  }
};

// The help pages: an HTML page for each help context (the page holding the anchor
// "context<n>"), the contents page "index.html" and "usinghelp.html"; links between the pages
// are followed inside the help window. The one help window stays open beside the program: it
// belongs to the window it was asked from while that is open (so that it can be used over a
// modal dialog), and to the main window once that window closes.
class RealHelp : public HelpService {
 public:
  ~RealHelp() override {
    // The window may outlive this service (a test puts another in): it stops calling back.
    if (!QCoreApplication::instance()) return;
    delete watcher_.data();
    if (browser_) browser_->disconnect();
  }

  void Help(Window* owner, const std::string&, int command, int data) override {
    if (command == HELP_QUIT) {
      if (browser_) browser_->close();
      return;
    }
    std::string page = "index.html";
    if (command == HELP_HELPONHELP) page = "usinghelp.html";
    else if (command == HELP_CONTEXT && data != 0) {
      std::string forContext = ResourceRegistry::Instance().HelpPageForContext(data);
      if (!forContext.empty()) page = forContext;
    }
    QWidget* ownerWindow = OwnerWidget(owner) ? OwnerWidget(owner)->window() : nullptr;
    if (!browser_) {
      browser_ = new QTextBrowser(ownerWindow);
      browser_->setWindowFlag(Qt::Window);
      browser_->setAttribute(Qt::WA_DeleteOnClose);
      browser_->resize(640, 480);
      browser_->setOpenLinks(false);
      QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_,
                       [this](const QUrl& link) { Show(link.path().toStdString(), link.fragment()); });
    } else if (ownerWindow && browser_->parentWidget() != ownerWindow) {
      MoveTo(ownerWindow);
    }
    Follow(ownerWindow);
    Show(page, command == HELP_CONTEXT && data != 0 ? QString("context%1").arg(data) : QString());
    browser_->show();
    browser_->raise();
  }

 private:
  // Puts the help window under another window (or none), where it was and as it was shown.
  // Its place is kept as that of its client area: shown anew under the other owner, the window
  // does not know its frame until the window manager has framed it, so a frame position given
  // to it can be taken for the client's, and the window moved up and left by its frame's margins
  // at each change of owner.
  void MoveTo(QWidget* window) {
    const QRect place = browser_->geometry();  // of its client area
    const bool shown = browser_->isVisible();
    browser_->setParent(window, browser_->windowFlags() | Qt::Window);
    browser_->setGeometry(place);
    if (!shown) return;
    browser_->show();
    // Taking another owner makes the help window a new one on the screen, which a window manager
    // places as it likes; put back where it was once it has been placed.
    auto* keep = new KeepPlace(place);
    keep->setParent(browser_);
    browser_->installEventFilter(keep);
    QTimer::singleShot(1000, keep, &QObject::deleteLater);
  }

  // Moves the window's client area back to its place at its first move elsewhere after being
  // shown, then goes.
  class KeepPlace : public QObject {
   public:
    explicit KeepPlace(QRect place) : place_(place) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* window = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Move && window && window->geometry().topLeft() != place_.topLeft()) {
        window->removeEventFilter(this);
        window->setGeometry(place_);
        deleteLater();
      }
      return false;
    }

   private:
    QRect place_;
  };

  // When the window the help belongs to closes, the help window goes to the main window.
  void Follow(QWidget* window) {
    if (watcher_) watcher_->deleteLater();
    watcher_ = nullptr;
    if (!window) return;
    watcher_ = new OwnerWatcher([this, window] {
      if (!browser_ || browser_->parentWidget() != window) return;
      Application* app = GetApplication();
      QWidget* main = app && app->GetMainWindow() ? app->GetMainWindow()->GetWidget() : nullptr;
      MoveTo(main && main != window ? main : nullptr);
    });
    watcher_->setParent(window);
    window->installEventFilter(watcher_);
  }

  void Show(const std::string& page, const QString& anchor) {
    std::string html = ResourceRegistry::Instance().HelpPage(page.empty() ? "index.html" : page);
    if (html.empty() || !browser_) return;
    browser_->setHtml(QString::fromStdString(html));
    browser_->setWindowTitle(browser_->documentTitle().isEmpty() ? QString("VELDRIX Help") : browser_->documentTitle());
    if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
  }

  // Calls back once when the watched window is hidden (a dialog that ends) or closed.
  class OwnerWatcher : public QObject {
   public:
    explicit OwnerWatcher(std::function<void()> gone) : gone_(std::move(gone)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      const bool ends = (event->type() == QEvent::Hide && !event->spontaneous()) || event->type() == QEvent::Close;
      if (ends && gone_) {
        auto gone = std::move(gone_);
        gone_ = nullptr;
        gone();
      }
      return false;
    }

   private:
    std::function<void()> gone_;
  };

  QPointer<QTextBrowser> browser_;
  QPointer<OwnerWatcher> watcher_;
};

class RealProcess : public ProcessService {
 public:
  int Start(const std::string& program, const std::vector<std::string>& arguments) override {
    QString name = QString::fromStdString(program);
    // A bare name is looked up on the search path, a name with a folder is taken as it is.
    QString path = name.contains('/') ? name : QStandardPaths::findExecutable(name);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) return START_FILE_NOT_FOUND;
    if (file.isDir()) return START_NOT_EXECUTABLE;
    if (!file.isExecutable()) return START_ACCESS_DENIED;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    if (process.startDetached()) return START_OK;
    // The reason the system gave, which the failure's text ends with.
    const QString reason = process.errorString();
    auto says = [&reason](int code) { return reason.endsWith(qt_error_string(code)); };
    // A file the system cannot run as a program, or whose interpreter or loader is missing.
    if (says(ENOEXEC) || says(ENOENT) || says(ELIBBAD)) return START_NOT_EXECUTABLE;
    if (says(EACCES) || says(EPERM)) return START_ACCESS_DENIED;
    if (says(ENOMEM) || says(EAGAIN)) return START_NO_MEMORY;
    return 31;
  }
};

class RealBeep : public BeepService {
 public:
  void Beep(unsigned) override { QApplication::beep(); }
};

class RealCursor : public CursorService {
 public:
  int Push(int cursorId) override {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (cursorId == IDC_WAIT) shape = Qt::WaitCursor;
    else if (cursorId == IDC_SIZE) shape = Qt::SizeAllCursor;
    QGuiApplication::setOverrideCursor(QCursor(shape));
    return ++depth_;
  }
  void Pop(int) override {
    if (depth_ > 0) {
      --depth_;
      QGuiApplication::restoreOverrideCursor();
    }
  }

 private:
  int depth_ = 0;
};

class RealTimers : public TimerService {
 public:
  void Start(const void* owner, int id, int milliseconds, std::function<void()> tick) override {
    Kill(owner, id);
    auto* timer = new QTimer;
    timer->setInterval(milliseconds);
    QObject::connect(timer, &QTimer::timeout, [tick] { tick(); });
    timers_[{owner, id}] = timer;
    timer->start();
  }
  void Kill(const void* owner, int id) override {
    auto it = timers_.find({owner, id});
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
  }
  void KillAll(const void* owner) override {
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->first.first == owner) {
        it->second->stop();
        it->second->deleteLater();
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::map<std::pair<const void*, int>, QTimer*> timers_;
};

class RealClock : public ClockService {
 public:
  std::time_t Now() override { return std::time(nullptr); }
};

class RealScreen : public ScreenService {
 public:
  Rect DesktopRect() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect r = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  Point CursorPosition() override {
    QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
  }
};

class RealExit : public ExitService {
 public:
  void Exit(int code) override { std::exit(code); }
};

class RealInstance : public InstanceService {
 public:
  bool AnotherInstanceRunning() override {
    if (!lock_) {
      // The lock lives in the user's own runtime folder (XDG_RUNTIME_DIR, else Qt's per-user
      // fallback, made with mode 0700 and refused when another user owns it), so that another
      // user's program or file can never block this user. Without such a folder there is no check.
      const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
      if (dir.isEmpty()) return false;
      lock_ = std::make_unique<QLockFile>(dir + "/veldrix.lock");
      lock_->setStaleLockTime(0);
      held_ = lock_->tryLock(0);
    }
    return !held_;
  }
  RunningInstance Running() override {
    RunningInstance running;
    qint64 process = 0;
    QString computer;
    QString program;
    if (held_ || !lock_ || !lock_->getLockInfo(&process, &computer, &program) || process <= 0) return running;
    running.process = process;
    // Its working folder, where it runs on this computer (an instance of the same user: its
    // entry in /proc may be read).
    if (computer.isEmpty() || computer == QSysInfo::machineHostName()) {
      std::error_code error;
      const std::filesystem::path folder =
          std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/cwd", error);
      if (!error) running.folder = folder.string();
    }
    return running;
  }
  std::string LockFileName() override { return held_ ? lock_->fileName().toStdString() : std::string(); }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

class RealClipboard : public ClipboardService {
 public:
  void SetImage(const QImage& image) override { QGuiApplication::clipboard()->setImage(image); }
  void SetText(const std::string& text) override { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
  std::string GetText() override { return QGuiApplication::clipboard()->text().toStdString(); }
};

// Puts the real implementation into every service slot.
void SetRealServices(Services& s) {
  s.messageBox = std::make_shared<RealMessageBox>();
  s.fileDialog = std::make_shared<RealFileDialog>();
  s.help = std::make_shared<RealHelp>();
  s.process = std::make_shared<RealProcess>();
  s.beep = std::make_shared<RealBeep>();
  s.cursor = std::make_shared<RealCursor>();
  s.timer = std::make_shared<RealTimers>();
  s.clock = std::make_shared<RealClock>();
  s.screen = std::make_shared<RealScreen>();
  s.exit = std::make_shared<RealExit>();
  s.instance = std::make_shared<RealInstance>();
  s.clipboard = std::make_shared<RealClipboard>();
  s.popupMenu = MakeRealPopupMenuService();
}

}  // namespace

std::shared_ptr<MessageBoxService> MakeRealMessageBoxService() { return std::make_shared<RealMessageBox>(); }
std::shared_ptr<HelpService> MakeRealHelpService() { return std::make_shared<RealHelp>(); }

namespace {

// Where a word too wide for a line of maxWidth is broken: after its last folder separator
// that keeps the first part within the width, else after as many characters as fit.
int WordBreak(const QString& word, const QFontMetrics& metrics, int maxWidth) {
  int fits = 1;
  while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= maxWidth) ++fits;
  for (int at = fits; at > 1; --at)
    if (word[at - 1] == '/' || word[at - 1] == '\\') return at;
  return fits;
}

}  // namespace

std::string WrapMessageText(const std::string& text, const QFontMetrics& metrics, int maxWidth) {
  QStringList out;
  for (const QString& line : QString::fromStdString(text).split('\n')) {
    if (metrics.horizontalAdvance(line) <= maxWidth) {
      out << line;
      continue;
    }
    // Blanks that lead the line (an indent) stay with its first word.
    int lead = 0;
    while (lead < line.size() && line[lead] == ' ') ++lead;
    QString current = line.left(lead);
    bool first = true;
    for (QString word : line.mid(lead).split(' ', Qt::SkipEmptyParts)) {
      QString candidate = first ? current + word : current + ' ' + word;
      if (metrics.horizontalAdvance(candidate) <= maxWidth) {
        current = candidate;
        first = false;
        continue;
      }
      if (!first) {
        out << current;
        current.clear();
      }
      while (metrics.horizontalAdvance(current + word) > maxWidth && word.size() > 1) {
        const int at = WordBreak(current + word, metrics, maxWidth) - static_cast<int>(current.size());
        if (at <= 0) break;
        out << current + word.left(at);
        current.clear();
        word = word.mid(at);
      }
      current += word;
      first = false;
    }
    out << current;
  }
  return out.join('\n').toStdString();
}

Services& GetServices() {
  static Services services = [] {
    Services s;
    SetRealServices(s);
    return s;
  }();
  return services;
}

void InstallRealServices() { SetRealServices(GetServices()); }

TestHooks& GetTestHooks() {
  static TestHooks hooks;
  return hooks;
}

void ReportFailure(const std::string& what) {
  if (GetTestHooks().fail) GetTestHooks().fail(what);
}

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) {
  return GetServices().messageBox->Show(owner, text, caption, flags);
}

namespace {

// Whether the last part of a path (after its last separator) has an extension: a point that is
// not its last character.
bool HasExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
}

// The extension of the filter at index ("Text|*.csv;*.txt|": csv), empty for a pattern that
// names no single extension ("*.*").
std::string FilterExtension(const std::string& filter, int index) {
  std::size_t at = 0;
  for (int part = 0; part < 2 * index + 1; ++part) {
    at = filter.find('|', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  std::string pattern = filter.substr(at, filter.find_first_of("|;", at) - at);
  if (pattern.rfind("*.", 0) != 0) return {};
  pattern.erase(0, 2);
  return pattern.find_first_of("*?.") == std::string::npos ? pattern : std::string();
}

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The file an added extension names: the name itself when something is there, else a file of its
// folder whose name differs from it only in the letter case of the extension (report.TXT for
// report.txt; the first in name order), else the name.
std::string WithExtensionAsFound(const std::string& path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = leaf.rfind('.');
  if (dot == std::string::npos) return path;
  std::vector<std::string> found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == leaf.size() && name.compare(0, dot + 1, leaf, 0, dot + 1) == 0 &&
        SameLetters(name.substr(dot + 1), leaf.substr(dot + 1)))
      found.push_back(name);
  }
  if (found.empty()) return path;
  std::sort(found.begin(), found.end());
  return slash == std::string::npos ? found.front() : folder + found.front();
}

}  // namespace

std::string SavedFileName(const FileDialogRequest& request) {
  if (request.fileName.empty() || HasExtension(request.fileName)) return request.fileName;
  const std::string extension =
      request.extensionOfFilter ? FilterExtension(request.filter, request.filterIndex) : request.defaultExtension;
  if (extension.empty()) return request.fileName;
  // A name that ends in a point ("table.") gets the extension after that point, not after another.
  std::string name = request.fileName;
  const std::size_t leaf = name.find_last_of("/\\") + 1;  // 0 without a separator
  while (name.size() > leaf + 1 && name.back() == '.') name.pop_back();
  return name + "." + extension;
}

namespace {

// Refuses, with the reason, a save of path onto one of the program's own files.
bool RefusedAsOwnFile(Window* owner, const std::string& path, const std::string& caption) {
  const std::string refusal = OwnFileRefusal(path);
  if (refusal.empty()) return false;
  MessageBox(owner, "Cannot write \"" + path + "\": " + refusal + ".\nPlease choose another name.", caption,
             MB_OK | MB_ICONSTOP);
  return true;
}

}  // namespace

bool MayReplaceFile(Window* owner, const std::string& path, const std::string& caption) {
  if (RefusedAsOwnFile(owner, path, caption)) return false;
  // A link counts as a file, a dangling one too: writing would replace it. A folder is no file
  // to replace; writing into its name fails and is told.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) return true;
  // Asked about by the file that would be replaced, where a link leads elsewhere.
  return MessageBox(owner, ShownReplacedFile(path) + " already exists.\nDo you want to replace it?", caption,
                    MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool FileDialogService::Save(Window* owner, FileDialogRequest& request) {
  const std::string caption = request.title.empty() ? "Save As" : request.title;
  for (;;) {
    if (!ChooseSaveName(owner, request)) return false;
    const std::string chosen = request.fileName;
    request.fileName = SavedFileName(request);
    if (request.fileName.empty()) return true;
    if (!request.overwritePrompt) {
      if (RefusedAsOwnFile(owner, request.fileName, caption)) continue;
      return true;
    }
    // An extension given here is compared without regard to letter case: the file it finds is
    // the one asked about and replaced.
    if (request.fileName != chosen) request.fileName = WithExtensionAsFound(request.fileName);
    if (MayReplaceFile(owner, request.fileName, caption)) return true;
  }
}

void MessageBeep(unsigned kind) { GetServices().beep->Beep(kind); }

void ExitProcess(int code) {
  GetServices().exit->Exit(code);
  throw ExitRequested(code);
}

std::time_t Now() { return GetServices().clock->Now(); }

}  // namespace fw
