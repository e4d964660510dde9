// The controls over Qt widgets: binding to a template's widget by id, event hooks,
// notifications, text limits, sorted lists and tab stops, check states, the scroll bar, the gauge
// and the transfer of every kind.
#include "platform/controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextOption>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dialogbuilder.h"
#include "platform/qtpainterdc.h"
#include "platform/resourceregistry.h"
#include "platform/windowevents.h"

namespace fw {

namespace {

// Drives Qt widgets behind an interface of hooks, notification codes and transfer records. A
// control finds its widget in a template by id or makes its own; SetupWindow then installs an
// event filter and connects Qt's signals. Mouse and key events reach the Ev hooks through
// HookEvent, and a hook passes one on to Qt by calling DefaultProcessing. Changes go to the parent
// through Notify, while programmatic_ mutes the signals that the program's own calls cause in
// lists, combo boxes and scroll bars. Transfer moves a control's state to or from a caller's
// buffer.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// The limit counts the closing NUL, like the size of a C buffer: with a limit of 5, "abcdefgh"
// becomes "abcd", and a text of exactly 5 bytes is cut to 4 as well. Zero means no limit.
std::string CutText(const std::string& text, unsigned limit) {
  if (limit == 0 || text.size() < limit) return text;
  return text.substr(0, limit - 1);
}

// Letter-case-blind comparison used by sorted lists and by the prefix searches.
int CompareNoCase(const std::string& a, const std::string& b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive);
}

bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
  return Q(text).startsWith(Q(prefix), Qt::CaseInsensitive);
}

// Asks the edit's validator about every change while the user types.
class ValidatorAdapter : public QValidator {
 public:
  ValidatorAdapter(Validator* validator, QObject* parent) : QValidator(parent), validator_(validator) {}
  State validate(QString& input, int&) const override {
    // Invalid makes the line edit refuse the change. There is no intermediate answer, so
    // IsValidInput has to accept a text that is merely unfinished, or the user could not type
    // through it.
    return validator_->IsValidInput(input.toStdString()) ? Acceptable : Invalid;
  }

 private:
  // Borrowed from the Edit, which owns it and detaches this adapter in its destructor.
  Validator* validator_;
};

// The painted bar of a Gauge.
class GaugeWidget : public QWidget {
 public:
  GaugeWidget(Gauge* gauge, QWidget* parent) : QWidget(parent), gauge_(gauge), life_(gauge->LifeToken()) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // The widget can outlive its Gauge, so the token is tested before gauge_ is used.
    if (life_.expired()) return;
    QPainter painter(this);
    QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    // A margin of one pixel inside the frame.
    QRect inner = rect().adjusted(2, 2, -2, -2);
    int filled = inner.width() * std::clamp(gauge_->GetValue(), 0, 100) / 100;
    QRect bar(inner.left(), inner.top(), filled, inner.height());
    painter.fillRect(bar, QColor(0, 0, 160));
    QString text = QString::fromStdString(gauge_->GetValueText());
    // The text is drawn twice, first in the normal text colour over the whole inside and then in
    // white clipped to the bar. Its colour thus changes exactly at the bar's edge, even in the
    // middle of a letter.
    painter.setClipRect(inner);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(inner, Qt::AlignCenter, text);
  }

 private:
  Gauge* gauge_;
  std::weak_ptr<int> life_;
};

// Draws the rows of a list box with its text's tabs at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  // The stops are pixel positions counted from the left edge of the row's text, as
  // GetTabStopPixels computes them.
  TabStopDelegate(std::vector<int> stops, QObject* parent) : QStyledItemDelegate(parent), stops_(std::move(stops)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QString text = item.text;
    // With the text taken out, the style draws just the rest of the row, such as its background
    // and selection. The text is put back before the style is asked for the text's rectangle, and
    // is then drawn here with the tab stops.
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    item.text = text;
    QRect box = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    QList<qreal> stops;
    for (int stop : stops_) stops.append(stop);
    layout.setTabArray(stops);
    QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setPen(
        item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    painter->drawText(QRectF(box), text, layout);
    painter->restore();
  }

 private:
  std::vector<int> stops_;
};

// A static's text as a label shows it: every line break ("\r\n", "\r", "\n") one "\n".
std::string LabelText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "a\r\nb" the carriage return gives the one "\n" and the line feed after it is skipped.
    // The reverse order, "\n\r", counts as two breaks.
    if (text[i] == '\r') {
      shown += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace

// Hands the events of a control's widget (and of its viewport) to the control's hooks.
class ControlEvents : public QObject {
 public:
  explicit ControlEvents(Control* owner) : owner_(owner), life_(owner->LifeToken()) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter belongs to the widget and may still be called when the control is gone; events
    // then pass through to Qt untouched.
    return !life_.expired() && owner_->HookEvent(watched, event);
  }

 private:
  Control* owner_;
  std::weak_ptr<int> life_;
};

// ---------------------------------------------------------------------------------------------
// Control

struct Control::HookedEvent {
  // The record lives on HookEvent's stack while a hook runs, and hooked_ points to it so that
  // DefaultProcessing knows which event to pass on and where to.
  QObject* target;
  QEvent* event;
  bool deferred;  // a typing key's key-down: DefaultProcessing only agrees
  bool agreed = false;
  // Set once the default has run or been ruled out; further calls of DefaultProcessing for this
  // event then do nothing.
  bool done = false;
};

Control::Control(Window* parent, int resourceId) : Window(parent), fromResource_(true) {
  id_ = resourceId;
}

Control::Control(Window* parent, int id, const std::string& title, int x, int y, int width, int height)
    : Window(parent, title), x_(x), y_(y), width_(width), height_(height), fromResource_(false) {
  id_ = id;
}

// A template control takes over the widget that the template holds under its id, with position and
// text as they are. A control made by the program gets its id as object name, its geometry and its
// title here.
QWidget* Control::MakeWidget(QWidget* parentWidget) {
  QWidget* widget = nullptr;
  if (fromResource_) {
    widget = FindControlWidget(parentWidget, id_);
  } else {
    widget = MakeOwnWidget(parentWidget);
    if (widget) {
      widget->setObjectName(QString::number(id_));
      widget->setGeometry(x_, y_, width_, height_);
      if (!title_.empty()) SetWidgetText(widget, title_);
      // Qt keeps a child hidden when it is added to a parent that is already visible, so it has to
      // be shown explicitly.
      widget->show();
    }
  }
  return widget;
}

QWidget* Control::MakeOwnWidget(QWidget* parentWidget) { return new QLabel(parentWidget); }

// Connect is the step in which the kinds of control wire their Qt signals. It also applies
// settings that may have been made before there was a widget, such as a text limit, a validator,
// tab stops or a scroll range.
void Control::SetupWindow() {
  Window::SetupWindow();
  InstallHooks();
  Connect();
}

void Control::InstallHooks() {
  QWidget* widget = GetWidget();
  if (!widget) return;
  auto* events = new ControlEvents(this);
  // As a child of the widget the filter is deleted together with it, so the control keeps no
  // pointer to it.
  events->setParent(widget);
  widget->installEventFilter(events);
  // Lists and multi-line edits take the mouse in their viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(events);
}

// Sends the event to its target a second time. defaultEvent_ marks it, so HookEvent lets this pass
// through to Qt instead of hooking it again without end. The former mark is put back because such
// sends can nest, unless handling the event has destroyed this control.
void Control::RunDefault(QObject* target, QEvent* event) {
  QEvent* outer = defaultEvent_;
  defaultEvent_ = event;
  std::weak_ptr<int> life = LifeToken();
  QCoreApplication::sendEvent(target, event);
  if (!life.expired()) defaultEvent_ = outer;
}

// Called by a hook to let Qt handle its event. It takes effect once per event and does nothing
// outside a hook. During a deferred key-down it records the consent alone, since sending the key
// at that point would type the character before EvChar had been asked.
void Control::DefaultProcessing() {
  if (!hooked_ || hooked_->done) return;
  if (hooked_->deferred) {
    hooked_->agreed = true;
    return;
  }
  hooked_->done = true;
  RunDefault(hooked_->target, hooked_->event);
}

// True means that the control has drawn itself and Qt's own painting is skipped; Static does this
// for texts with tabs.
bool Control::PaintInstead(QWidget*) { return false; }

// True keeps the event from the widget. A hook may destroy this control, for instance by closing
// its dialog, so after a hook the members are touched only when the life token shows that the
// object still exists. The previous hooked_ is restored at the end because events can nest.
bool Control::HookEvent(QObject* watched, QEvent* event) {
  if (event == defaultEvent_) return false;
  QWidget* widget = GetWidget();
  if (!widget) return false;
  std::weak_ptr<int> life = LifeToken();
  HookedEvent* outer = hooked_;
  auto finish = [&] {
    if (!life.expired()) hooked_ = outer;
    // Handed on or kept: either way the event is dealt with here, not again by the parents.
    event->accept();
    return true;
  };
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (watched != widget) return false;
      auto& key = static_cast<QKeyEvent&>(*event);
      unsigned code = VirtualKey(key.key());
      unsigned character = CharacterCode(key);
      unsigned flags = key.isAutoRepeat() ? kRepeatFlag : 0u;
      // Qt has one event where the program expects two hooks, EvKeyDown and then EvChar. For a key
      // that types a character the default is therefore held back: consent in EvKeyDown sets
      // agreed, and the key is sent when EvChar calls DefaultProcessing. A key without a character
      // goes to Qt straight from EvKeyDown.
      HookedEvent hooked{watched, event, character != 0};
      hooked_ = &hooked;
      // A key without a virtual code has no key-down hook to ask, so the consent is given on its
      // behalf.
      if (code != 0) EvKeyDown(code, 1, flags);
      else DefaultProcessing();
      if (life.expired()) return true;
      if (character != 0) {
        hooked.deferred = false;
        // EvChar is still called for a key that was kept, but its DefaultProcessing then has no
        // effect.
        hooked.done = !hooked.agreed;  // the key-down hook kept the key: nothing is typed
        EvChar(character, 1, flags);
      }
      return finish();
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto& mouse = static_cast<QMouseEvent&>(*event);
      QPoint at = mouse.position().toPoint();
      // A position in a viewport starts at the viewport's own corner. It is mapped to the widget
      // so that the hooks see one coordinate system, whichever of the two took the mouse.
      if (watched != widget) at = static_cast<QWidget*>(watched)->mapTo(widget, at);
      Point point{at.x(), at.y()};
      unsigned keys = MouseKeys(mouse);
      HookedEvent hooked{watched, event, false};
      hooked_ = &hooked;
      bool left = mouse.button() == Qt::LeftButton, right = mouse.button() == Qt::RightButton;
      // The middle button and the right double click have no hook of their own and go straight to
      // Qt.
      if (event->type() == QEvent::MouseMove) EvMouseMove(keys, point);
      else if (event->type() == QEvent::MouseButtonPress && left) EvLButtonDown(keys, point);
      else if (event->type() == QEvent::MouseButtonPress && right) EvRButtonDown(keys, point);
      else if (event->type() == QEvent::MouseButtonRelease && left) EvLButtonUp(keys, point);
      else if (event->type() == QEvent::MouseButtonRelease && right) EvRButtonUp(keys, point);
      else if (event->type() == QEvent::MouseButtonDblClick && left) EvLButtonDblClk(keys, point);
      else DefaultProcessing();
      return finish();
    }
    case QEvent::Paint: {
      // Lists and multi-line edits draw their contents in their viewport: the hook paints
      // there, in the control's own coordinates (those of its mouse hooks).
      QWidget* surface = widget;
      if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget)) surface = scrollArea->viewport();
      if (watched != surface) return false;
      const QPoint offset = surface == widget ? QPoint(0, 0) : surface->mapTo(widget, QPoint(0, 0));
      QRect area = static_cast<QPaintEvent*>(event)->rect().translated(offset);
      // Qt's painting comes first, so Paint draws on top of it. It also has to be finished before
      // the painter below is opened, because a widget takes one active painter at a time.
      if (!PaintInstead(surface)) RunDefault(watched, event);
      if (life.expired()) return true;
      QPainter painter(surface);
      // For a viewport that starts at (2, 2) in the control, the shift by (-2, -2) puts the
      // control's point (2, 2) at the viewport's corner. The area passed to Paint was moved the
      // other way above.
      painter.translate(-offset);
      QtPainterDC dc(painter);
      Paint(dc, true, ToRect(area));
      return true;
    }
    // Focus changes are reported and then left to Qt, so these hooks cannot hold them back.
    case QEvent::FocusIn:
      if (watched == widget) EvSetFocus();
      return false;
    case QEvent::FocusOut:
      if (watched == widget) EvKillFocus();
      return false;
    default: return false;
  }
}

// The base versions of the hooks hand the event to Qt. An override that leaves out
// DefaultProcessing swallows the key or click.
void Control::EvKeyDown(unsigned, unsigned, unsigned) { DefaultProcessing(); }
void Control::EvChar(unsigned, unsigned, unsigned) { DefaultProcessing(); }
void Control::EvLButtonDown(unsigned, const Point&) { DefaultProcessing(); }
void Control::EvLButtonUp(unsigned, const Point&) { DefaultProcessing(); }
void Control::EvLButtonDblClk(unsigned, const Point&) { DefaultProcessing(); }
void Control::EvRButtonDown(unsigned, const Point&) { DefaultProcessing(); }
void Control::EvRButtonUp(unsigned, const Point&) { DefaultProcessing(); }
void Control::EvMouseMove(unsigned, const Point&) { DefaultProcessing(); }

// A negative height is the em size in pixels. A positive one is the cell height and is divided by
// the face's ratio of cell to em: at a ratio of 1.25, a height of 20 gives 16 pixels. Zero keeps
// the present size.
void Control::SetWindowFont(const Font& font, bool redraw) {
  QWidget* widget = GetWidget();
  if (!widget) return;
  // pixelSize() is -1 for a font that was set in points; the font info then gives the size it came
  // out at.
  int pixels = widget->font().pixelSize() > 0 ? widget->font().pixelSize() : widget->fontInfo().pixelSize();
  if (font.height < 0) pixels = -font.height;
  if (font.height > 0) pixels = static_cast<int>(std::lround(font.height / CellHeightPerEm(FaceOf(font))));
  widget->setFont(QtPainterDC::ToQFont(font, pixels));
  if (redraw) widget->update();
}

// Describes the font Qt really uses, which may be a substitute for the one asked for. The height
// is negative, meaning an em size, so passing the result to SetWindowFont keeps the size. Weights
// are reduced to bold or normal.
Font Control::GetWindowFont() const {
  Font font;
  QWidget* widget = GetWidget();
  if (!widget) return font;
  QFontInfo info(widget->font());
  font.faceName = info.family().toStdString();
  font.height = -info.pixelSize();
  font.weight = info.bold() ? FontWeight::Bold : FontWeight::Normal;
  font.italic = info.italic();
  font.underline = info.underline();
  font.strikeOut = info.strikeOut();
  return font;
}

// Measures a font without needing a widget. The one-pixel image merely gives the drawing context a
// device; nothing is drawn on it.
TextMetrics ScreenFontMetrics(const Font& font) {
  QImage image(1, 1, QImage::Format_ARGB32);
  QtPainterDC dc(image);
  dc.SelectFont(font);
  return dc.GetTextMetrics();
}

Rect Control::GetRectInParent() const {
  QWidget* widget = GetWidget();
  return widget ? ToRect(widget->geometry()) : Rect{};
}

// Takes over the rectangle of another widget with the same parent and moves in front of it; the
// placeholder itself stays where it is. False means that there is no such widget or that it is
// this control's own.
bool Control::PlaceOn(int placeholderId) {
  QWidget* widget = GetWidget();
  QWidget* place = widget ? FindControlWidget(widget->parentWidget(), placeholderId) : nullptr;
  if (!place || place == widget) return false;
  MoveWindow(ToRect(place->geometry()), true);
  widget->raise();
  return true;
}

// Id and code travel packed in one parameter and the control's address in the other. A control
// without a parent notifies nobody.
void Control::Notify(int code) {
  if (parent_) parent_->SendMessage(WM_COMMAND, MakeCommand(id_, code), reinterpret_cast<LParam>(this));
}

std::string Control::GetText() const { return GetWidget() ? WidgetText(GetWidget()) : std::string(); }

void Control::SetText(const std::string& text) {
  if (GetWidget()) SetWidgetText(GetWidget(), text);
}

// ---------------------------------------------------------------------------------------------
// Static

Static::Static(Window* parent, int resourceId, unsigned textLimit) : Control(parent, resourceId), textLimit_(textLimit) {}

Static::Static(Window* parent, int id, const std::string& title, int x, int y, int width, int height, unsigned textLimit)
    : Control(parent, id, title, x, y, width, height), textLimit_(textLimit) {}

QWidget* Static::MakeOwnWidget(QWidget* parentWidget) { return new QLabel(parentWidget); }

// A label shows converted line breaks, so it cannot give back the exact text. After
// SetText("a\r\nb") it holds "a\nb"; as long as that matches the converted text_, the caller gets
// "a\r\nb" back.
std::string Static::GetText() const {
  // The text as set, unless the label's text was changed past this control since.
  std::string shown = Control::GetText();
  return textSet_ && shown == LabelText(text_) ? text_ : shown;
}

void Static::SetText(const std::string& text) {
  text_ = CutText(text, textLimit_);
  textSet_ = true;
  std::string shown = LabelText(text_);
  if (auto* label = qobject_cast<QLabel*>(GetWidget())) {
    if (shown.find('\n') != std::string::npos) label->setWordWrap(true);
  }
  Control::SetText(shown);
}

// Takes over for a label with a tab in its text and no picture. Other labels are left to Qt,
// including its handling of rich text.
bool Static::PaintInstead(QWidget* widget) {
  auto* label = qobject_cast<QLabel*>(widget);
  if (!label || !label->pixmap().isNull() || !label->text().contains('\t')) return false;
  // A label writes a tab as a blank; the text is drawn here with its tabs at their stops.
  QPainter painter(label);
  painter.setFont(label->font());
  painter.setPen(
      label->palette().color(label->isEnabled() ? QPalette::Normal : QPalette::Disabled, label->foregroundRole()));
  QTextOption layout(label->alignment());
  layout.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  // Stops stand every eight average character widths: at 7 pixels a character they fall at 56,
  // 112, 168 and so on.
  layout.setTabStopDistance(8 * label->fontMetrics().averageCharWidth());
  painter.drawText(QRectF(label->contentsRect()), label->text(), layout);
  return true;
}

// The buffer is a character field of textLimit_ bytes. With a limit of 20, Get writes at most 19
// bytes and the NUL. The size is also answered for a null buffer, so it can be asked without
// copying anything.
std::size_t Static::Transfer(void* buffer, TransferDirection direction) {
  if (buffer && direction == TransferDirection::Get) {
    std::string text = CutText(GetText(), textLimit_);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
  } else if (buffer && direction == TransferDirection::Set) {
    SetText(static_cast<const char*>(buffer));
  }
  return textLimit_;
}

// ---------------------------------------------------------------------------------------------
// Edit

Edit::Edit(Window* parent, int resourceId, unsigned textLimit) : Control(parent, resourceId), textLimit_(textLimit) {
  EnableTransfer(true);
}

Edit::Edit(Window* parent, int id, const std::string& text, int x, int y, int width, int height, unsigned textLimit,
           bool multiLine)
    : Control(parent, id, text, x, y, width, height), textLimit_(textLimit), multiLine_(multiLine) {
  EnableTransfer(true);
}

Edit::~Edit() {
  // The widget outlives this object by a moment (it is hidden and deleted by the base), and a
  // focused edit asks its validator once more as it loses the focus: let go of it first.
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->setValidator(nullptr);
}

QWidget* Edit::MakeOwnWidget(QWidget* parentWidget) {
  if (multiLine_) return new QPlainTextEdit(parentWidget);
  return new QLineEdit(parentWidget);
}

// The widget's class decides and not multiLine_, since a template can supply either kind and its
// constructor does not set that flag. textChanged also fires when the program sets the text, so
// EN_CHANGE is not a sign of typing.
void Edit::Connect() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
    QObject::connect(line, &QLineEdit::textChanged, line, [this] { Notify(EN_CHANGE); });
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [this] { Notify(EN_CHANGE); });
  }
  ApplyLimit();
  ApplyValidator();
}

void Edit::EvSetFocus() { Notify(EN_SETFOCUS); }
void Edit::EvKillFocus() { Notify(EN_KILLFOCUS); }

bool Edit::IsMultiLine() const { return qobject_cast<QPlainTextEdit*>(GetWidget()) != nullptr; }

std::string Edit::GetText() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return S(line->text());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return S(plain->toPlainText());
  return std::string();
}

void Edit::SetText(const std::string& text) {
  std::string cut = CutText(text, textLimit_);
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
    line->setText(Q(cut));
    line->setModified(false);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    plain->setPlainText(Q(cut));
    plain->document()->setModified(false);
  }
  // Read back from the widget, which may have altered the text, for example by cutting it to its
  // maximum length. CanClose compares with this copy, so it has to be what GetText would answer.
  programText_ = GetText();
}

void Edit::SetTextLimit(unsigned textLimit) {
  textLimit_ = textLimit;
  ApplyLimit();
}

// The limit includes the NUL, so a limit of 21 lets the user type 20 characters; zero gives Qt's
// own default of 32767. A multi-line edit has no such setting in Qt, so its text is cut in SetText
// and Transfer instead.
void Edit::ApplyLimit() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
    line->setMaxLength(textLimit_ == 0 ? 32767 : static_cast<int>(textLimit_) - 1);
}

void Edit::SetReadOnly(bool readOnly) {
  QWidget* w = GetWidget();
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setReadOnly(readOnly);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setReadOnly(readOnly);
  if (!w) return;
  // A read-only field is greyed: the colour of the window behind its text instead of the field
  // colour, so that one sees it takes no typing; its text stays as readable as before.
  QPalette palette = w->palette();
  const QColor field = w->parentWidget() ? w->parentWidget()->palette().color(QPalette::Window)
                                         : QApplication::palette(w).color(QPalette::Window);
  // Going back to editable takes the application's field colour, not a colour that this one widget
  // may have had before.
  palette.setColor(QPalette::Base, readOnly ? field : QApplication::palette(w).color(QPalette::Base));
  w->setPalette(palette);
}

bool Edit::IsReadOnly() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return line->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return plain->isReadOnly();
  return false;
}

bool Edit::IsModified() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return line->isModified();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return plain->document()->isModified();
  return false;
}

void Edit::ClearModify() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->setModified(false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->document()->setModified(false);
}

// The end is exclusive, while Qt wants a length: (2, 5) in "abcdefg" selects three characters,
// "cde". Multi-line edits are left as they are.
void Edit::SetSelection(int start, int end) {
  auto* line = qobject_cast<QLineEdit*>(GetWidget());
  if (!line) return;
  // An end of -1 is the end of the text: (0, -1) selects the whole text.
  if (end < 0) end = static_cast<int>(line->text().size());
  line->setSelection(start, end - start);
}

// Counts the lines ended by a line break, not the rows that wrapping makes of them. An empty
// multi-line edit has one line.
int Edit::GetNumLines() const {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return plain->document()->blockCount();
  return 1;
}

// Lines count from 0. A number outside the text finds an invalid block, whose text is empty.
std::string Edit::GetLine(int line) const {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return S(plain->document()->findBlockByNumber(line).text());
  return line == 0 ? GetText() : std::string();
}

void Edit::Cut() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->cut();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->cut();
}
void Edit::Copy() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->copy();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->copy();
}
void Edit::Paste() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->paste();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->paste();
}
void Edit::Clear() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->clear();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->clear();
}
void Edit::Undo() {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->undo();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->undo();
}

// The edit takes ownership, and null ends the checking. Before there is a widget the validator is
// just kept, and Connect applies it later.
void Edit::SetValidator(Validator* validator) {
  validator_.reset(validator);
  ApplyValidator();
}

// Qt offers validators for line edits alone. A multi-line edit is therefore not checked while the
// user types, but IsValid still judges its text.
void Edit::ApplyValidator() {
  auto* line = qobject_cast<QLineEdit*>(GetWidget());
  if (!line) return;
  line->setValidator(validator_ ? new ValidatorAdapter(validator_.get(), line) : nullptr);
}

// Judges the finished text, whereas IsValidInput is asked about the stages on the way to it.
// Without a validator any text is valid.
bool Edit::IsValid(bool reportError) {
  if (!validator_) return true;
  if (validator_->IsValid(GetText())) return true;
  if (reportError) validator_->Error(this);
  return false;
}

bool Edit::CanClose() {
  // Lets a text that came from the program pass even if the validator would refuse it. Since the
  // texts themselves are compared, one that was edited and then typed back to the same passes too.
  if (uneditedTextPasses_ && GetText() == programText_) return true;
  // A disabled edit is not checked: the user cannot mend it.
  if (IsWindow() && IsWindowEnabled() && !IsValid(true)) {
    // IsValid(true) has reported the error by now, and the user is brought back to the field that
    // caused it.
    SetFocus();
    return false;
  }
  return true;
}

std::size_t Edit::Transfer(void* buffer, TransferDirection direction) {
  // Such a validator converts between the text and a data type of its own, such as a number. On
  // Set it fills text from the buffer, which then goes into the field. A size of 0 means that it
  // did not take the transfer, and the plain text copy below is used.
  if (validator_ && validator_->HasTransferOption()) {
    std::string text = GetText();
    std::size_t size = validator_->Transfer(text, buffer, direction);
    if (direction == TransferDirection::Set && buffer) SetText(text);
    if (size != 0) return size;
  }
  if (buffer && direction == TransferDirection::Get) {
    std::string text = CutText(GetText(), textLimit_);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
  } else if (buffer && direction == TransferDirection::Set) {
    SetText(static_cast<const char*>(buffer));
  }
  return textLimit_;
}

// ---------------------------------------------------------------------------------------------
// Buttons

Button::Button(Window* parent, int resourceId) : Control(parent, resourceId) {}

Button::Button(Window* parent, int id, const std::string& text, int x, int y, int width, int height, bool isDefault)
    : Control(parent, id, text, x, y, width, height), isDefault_(isDefault) {}

QWidget* Button::MakeOwnWidget(QWidget* parentWidget) {
  auto* button = new QPushButton(parentWidget);
  button->setDefault(isDefault_);
  // In a dialog Qt makes push buttons auto-default, and the focused one would then answer the
  // Enter key in place of the real default button.
  button->setAutoDefault(false);
  return button;
}

void Button::Connect() {
  // Template buttons are wired by the builder; the program's own ones here.
  if (!FromResource())
    if (auto* button = qobject_cast<QPushButton*>(GetWidget()))
      QObject::connect(button, &QPushButton::clicked, button, [this] { Notify(BN_CLICKED); });
}

// Goes through Qt's click, so the usual notification follows as if the user had pressed the
// button; a disabled button ignores it.
void Button::Click() {
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->click();
}

GlyphButton::GlyphButton(Window* parent, int resourceId, int bitmapNumber)
    : Button(parent, resourceId), bitmapNumber_(bitmapNumber) {}

void GlyphButton::SetupWindow() {
  Button::SetupWindow();
  if (auto* button = qobject_cast<QPushButton*>(GetWidget())) {
    QImage picture = ResourceRegistry::Instance().LoadPicture(NumberedResource(bitmapNumber_));
    if (!picture.isNull()) {
      button->setIcon(QIcon(QPixmap::fromImage(picture)));
      // Without this Qt would shrink a larger picture to the style's icon size. A picture that
      // cannot be loaded leaves the button as it was.
      button->setIconSize(picture.size());
    }
  }
}

CheckBox::CheckBox(Window* parent, int resourceId) : Control(parent, resourceId) { EnableTransfer(true); }

CheckBox::CheckBox(Window* parent, int id, const std::string& text, int x, int y, int width, int height)
    : Control(parent, id, text, x, y, width, height) {
  EnableTransfer(true);
}

QWidget* CheckBox::MakeOwnWidget(QWidget* parentWidget) { return new QCheckBox(parentWidget); }

// clicked is used and not toggled, so SetCheck changes the mark without notifying the parent.
void CheckBox::Connect() {
  if (!FromResource())
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget()))
      QObject::connect(button, &QAbstractButton::clicked, button, [this] { Notify(BN_CLICKED); });
}

int CheckBox::GetCheck() const {
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  return button && button->isChecked() ? BF_CHECKED : BF_UNCHECKED;
}

void CheckBox::SetCheck(int state) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->setChecked(state == BF_CHECKED);
}

void CheckBox::Click() {
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->click();
}

// The field in the record is a 32-bit integer, copied bytewise so that it need not be aligned. On
// Set, a value other than BF_CHECKED clears the box.
std::size_t CheckBox::Transfer(void* buffer, TransferDirection direction) {
  if (buffer && direction == TransferDirection::Get) {
    std::int32_t state = GetCheck();
    std::memcpy(buffer, &state, sizeof state);
  } else if (buffer && direction == TransferDirection::Set) {
    std::int32_t state;
    std::memcpy(&state, buffer, sizeof state);
    SetCheck(state == BF_CHECKED ? BF_CHECKED : BF_UNCHECKED);
  }
  return sizeof(std::int32_t);
}

RadioButton::RadioButton(Window* parent, int resourceId) : CheckBox(parent, resourceId) {}

RadioButton::RadioButton(Window* parent, int id, const std::string& text, int x, int y, int width, int height)
    : CheckBox(parent, id, text, x, y, width, height) {}

QWidget* RadioButton::MakeOwnWidget(QWidget* parentWidget) {
  auto* radio = new QRadioButton(parentWidget);
  // Qt would otherwise treat radio buttons of the same parent as one group and uncheck the others
  // by itself.
  radio->setAutoExclusive(false);
  return radio;
}

GroupBox::GroupBox(Window* parent, int resourceId) : Control(parent, resourceId) {}

QWidget* GroupBox::MakeOwnWidget(QWidget* parentWidget) { return new QGroupBox(parentWidget); }

// ---------------------------------------------------------------------------------------------
// List records

void ListBoxData::AddString(const std::string& text, bool selected) {
  // The record keeps its own order. The stored index counts in that order, and ListBox::Transfer
  // translates it when a sorted list arranges the strings differently.
  strings.push_back(text);
  if (selected) selIndices.push_back(static_cast<int>(strings.size()) - 1);
}

// maxChars counts the bytes of text alone, without the NUL that the text limits of the controls
// include.
std::string ListBoxData::GetSelString(std::size_t maxChars) const {
  int index = GetSelIndex();
  if (index < 0 || index >= static_cast<int>(strings.size())) return std::string();
  return strings[index].substr(0, maxChars);
}

// Adds to the selection; an index that is out of range or already present is ignored. When a
// record with several indices goes to a single-selection list, the last one wins.
void ListBoxData::Select(int index) {
  if (index >= 0 && index < static_cast<int>(strings.size()) &&
      std::find(selIndices.begin(), selIndices.end(), index) == selIndices.end())
    selIndices.push_back(index);
}

// Takes the first string that begins with the text, whatever its letter case. Without a match the
// selection stays as it was.
void ListBoxData::SelectString(const std::string& text) {
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (BeginsWithNoCase(strings[i], text)) {
      Select(static_cast<int>(i));
      return;
    }
}

void ComboBoxData::AddString(const std::string& text, bool selected) {
  strings.push_back(text);
  if (selected) {
    // Index and text are set together so that the two describe the same entry; a later selected
    // string replaces both.
    selIndex = static_cast<int>(strings.size()) - 1;
    selection = text;
  }
}

void ComboBoxData::Select(int index) {
  if (index >= 0 && index < static_cast<int>(strings.size())) {
    selIndex = index;
    selection = strings[index];
  }
}

void ComboBoxData::SelectString(const std::string& text) {
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (BeginsWithNoCase(strings[i], text)) {
      Select(static_cast<int>(i));
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(Window* parent, int resourceId) : Control(parent, resourceId) { EnableTransfer(true); }

ListBox::ListBox(Window* parent, int id, int x, int y, int width, int height, unsigned styles)
    : Control(parent, id, std::string(), x, y, width, height), styles_(styles) {
  EnableTransfer(true);
}

QWidget* ListBox::MakeOwnWidget(QWidget* parentWidget) {
  auto* list = new QListWidget(parentWidget);
  // IsSorted and Transfer read the style bits from this property and not from styles_, which the
  // template constructor does not set.
  list->setProperty("fwStyle", styles_);
  if (styles_ & style::MultiSelect) list->setSelectionMode(QAbstractItemView::MultiSelection);
  return list;
}

void ListBox::Connect() {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return;
  // A change by the user that leaves no row selected cancels the selection.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    if (!programmatic_) Notify(GetSelCount() == 0 ? LBN_SELCANCEL : LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { Notify(LBN_DBLCLK); });
  ApplyTabStops();
}

// Qt's signal is muted during the change and one LBN_SELCANCEL is sent explicitly, so the parent
// hears of it even when nothing was selected.
void ListBox::CancelSelection() {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return;
  programmatic_ = true;
  list->clearSelection();
  programmatic_ = false;
  Notify(LBN_SELCANCEL);
}

void ListBox::SetTabStops(const std::vector<int>& dialogUnits) {
  tabStops_ = dialogUnits;
  ApplyTabStops();
}

// Converts the stops with the list's font and adds sixteen regular ones. If a dialog unit came to
// 2 pixels, stops of 20 and 50 would become 40 and 100, followed by 164, 228 and so on in steps of
// 64.
std::vector<int> ListBox::GetTabStopPixels() const {
  std::vector<int> pixels;
  QWidget* widget = GetWidget();
  if (!widget) return pixels;
  for (int units : tabStops_) pixels.push_back(DialogUnitsToPixels(widget->font(), units, 0).x());
  // Past the last stop (and without stops) tabs stand every 32 dialog units.
  int step = DialogUnitsToPixels(widget->font(), 32, 0).x();
  int last = pixels.empty() ? 0 : pixels.back();
  while (step > 0 && pixels.size() < tabStops_.size() + 16) pixels.push_back(last += step);
  return pixels;
}

// Reached from SetTabStops and from Connect, since stops can be set before the widget exists. The
// pixel positions are fixed here for the font the list has at this moment.
void ListBox::ApplyTabStops() {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list || tabStops_.empty()) return;
  list->setItemDelegate(new TabStopDelegate(GetTabStopPixels(), list));
  list->viewport()->update();
}

bool ListBox::IsSorted() const {
  QWidget* w = GetWidget();
  return w && (w->property("fwStyle").toUInt() & style::Sorted);
}

int ListBox::AddString(const std::string& text) {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return LB_ERR;
  int index = list->count();
  if (IsSorted()) {
    // Equal strings stay in the order they were added, because the search moves past them:
    // "Berlin" added to Athens, berlin, Cairo gets index 2.
    index = 0;
    while (index < list->count() && CompareNoCase(S(list->item(index)->text()), text) <= 0) ++index;
  }
  list->insertItem(index, Q(text));
  return index;
}

// Places the string where the caller says, even in a sorted list. A negative index appends, as
// does an index equal to the count.
int ListBox::InsertString(const std::string& text, int index) {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list || index > list->count()) return LB_ERR;
  if (index < 0) index = list->count();
  list->insertItem(index, Q(text));
  return index;
}

int ListBox::DeleteString(int index) {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  programmatic_ = true;
  // takeItem hands the item over to the caller, so it has to be deleted here. Removing a selected
  // row changes the selection, which is why notifications are muted around it.
  delete list->takeItem(index);
  programmatic_ = false;
  return list->count();
}

void ListBox::ClearList() {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    programmatic_ = true;
    list->clear();
    programmatic_ = false;
  }
}

int ListBox::GetCount() const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  return list ? list->count() : LB_ERR;
}

std::string ListBox::GetString(int index) const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list || index < 0 || index >= list->count()) return std::string();
  return S(list->item(index)->text());
}

// The search begins after start and wraps round, so start itself is tested last: with 5 rows and a
// start of 2 the order is 3, 4, 0, 1, 2. A negative start searches from the top. In an empty list
// the loop does not run, so there is no division by zero.
int ListBox::FindString(const std::string& prefix, int start) const {
  int count = GetCount();
  for (int n = 0; n < count; ++n) {
    int i = (start + 1 + n) % count;
    if (start < 0) i = n;
    if (BeginsWithNoCase(GetString(i), prefix)) return i;
  }
  return LB_ERR;
}

// Goes through the rows in the same order as FindString but wants the whole text to match, letter
// case aside.
int ListBox::FindExactString(const std::string& text, int start) const {
  int count = GetCount();
  for (int n = 0; n < count; ++n) {
    int i = start < 0 ? n : (start + 1 + n) % count;
    if (CompareNoCase(GetString(i), text) == 0) return i;
  }
  return LB_ERR;
}

int ListBox::GetSelIndex() const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return LB_ERR;
  auto selected = list->selectedItems();
  if (selected.isEmpty()) return LB_ERR;
  // In a multiple selection this is the first item Qt lists, which need not be the topmost;
  // GetSelIndexes answers the rows from top to bottom.
  return list->row(selected.front());
}

int ListBox::SetSelIndex(int index) {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return LB_ERR;
  programmatic_ = true;
  // Both cases clear the selection, but a negative index is a request to do so and answers 0,
  // while one past the end is reported as an error.
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    programmatic_ = false;
    return index < 0 ? 0 : LB_ERR;
  }
  // The explicit command makes this row the sole selection in a multiple-selection list too.
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  programmatic_ = false;
  return index;
}

int ListBox::SetSelString(const std::string& prefix, int start) {
  int index = FindString(prefix, start);
  if (index != LB_ERR) SetSelIndex(index);
  return index;
}

std::string ListBox::GetSelString(std::size_t maxChars) const {
  int index = GetSelIndex();
  return index < 0 ? std::string() : GetString(index).substr(0, maxChars);
}

int ListBox::GetSelCount() const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  return list ? static_cast<int>(list->selectedItems().size()) : 0;
}

std::vector<int> ListBox::GetSelIndexes() const {
  std::vector<int> rows;
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void ListBox::SetSel(int index, bool select) {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list || index < 0 || index >= list->count()) return;
  programmatic_ = true;
  list->item(index)->setSelected(select);
  programmatic_ = false;
}

// An extent wider than the visible area forces the scroll bar on; otherwise Qt decides. The width
// is compared at the time of the call.
void ListBox::SetHorizontalExtent(int pixels) {
  horizontalExtent_ = pixels;
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()))
    list->setHorizontalScrollBarPolicy(pixels > list->viewport()->width() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

int ListBox::TextWidth(const std::string& text) const {
  QWidget* w = GetWidget();
  return w ? w->fontMetrics().horizontalAdvance(Q(text)) : 0;
}

int ListBox::GetItemHeight() const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  if (!list) return 0;
  if (list->count() > 0) return list->sizeHintForRow(0);
  // An empty list measures a row it holds for a moment, without notifying anyone.
  auto* self = const_cast<ListBox*>(this);
  self->programmatic_ = true;
  list->addItem(QStringLiteral("Xg"));
  const int height = list->sizeHintForRow(0);
  delete list->takeItem(0);
  self->programmatic_ = false;
  return height;
}

void ListBox::ShowVerticalScrollBar(bool show) {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()))
    list->setVerticalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int ListBox::FitToWholeRows() {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  const int row = GetItemHeight();
  if (!list || row <= 0) return 0;
  const int frame = 2 * list->frameWidth();
  // A list 100 high with a frame of 1 on both sides and rows of 15 holds 98 / 15 = 6 whole rows
  // and is resized to 92. At least one row is kept, so a very low list can grow.
  const int rows = std::max(1, (list->height() - frame) / row);
  list->resize(list->width(), rows * row + frame);
  return rows;
}

// SetSelIndex notifies nobody, so the parent gets the double click without a selection change
// before it.
void ListBox::DoubleClick(int index) {
  SetSelIndex(index);
  Notify(LBN_DBLCLK);
}

// The buffer has to hold a constructed ListBoxData, since its vectors are assigned to; raw bytes
// would not do.
std::size_t ListBox::Transfer(void* buffer, TransferDirection direction) {
  auto* data = static_cast<ListBoxData*>(buffer);
  if (data && direction == TransferDirection::Get) {
    data->Clear();
    for (int i = 0; i < GetCount(); ++i) data->strings.push_back(GetString(i));
    data->selIndices = GetSelIndexes();
  } else if (data && direction == TransferDirection::Set) {
    ClearList();
    for (const std::string& text : data->strings) AddString(text);
    // With the strings Oslo and Bergen and index 0 selected, a sorted list shows Bergen first, so
    // the row to select is 1.
    for (int index : data->selIndices) {
      if (index < 0 || index >= static_cast<int>(data->strings.size())) continue;
      // The record's index names a string of the record; a sorted list may hold it elsewhere.
      int row = FindExactString(data->strings[index]);
      // The first row replaces whatever was selected. Further rows of a multiple selection are
      // added with SetSel, because SetSelIndex would drop the earlier ones.
      if (GetSelCount() > 0 && (GetWidget()->property("fwStyle").toUInt() & style::MultiSelect)) SetSel(row, true);
      else SetSelIndex(row);
    }
  }
  return sizeof(ListBoxData);
}

// ---------------------------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox(Window* parent, int resourceId, unsigned textLimit) : Control(parent, resourceId), textLimit_(textLimit) {
  EnableTransfer(true);
}

ComboBox::ComboBox(Window* parent, int id, int x, int y, int width, int height, unsigned styles, unsigned textLimit)
    : Control(parent, id, std::string(), x, y, width, height), styles_(styles), textLimit_(textLimit) {
  EnableTransfer(true);
}

QWidget* ComboBox::MakeOwnWidget(QWidget* parentWidget) {
  auto* combo = new QComboBox(parentWidget);
  combo->setProperty("fwStyle", styles_);
  combo->setEditable(styles_ & style::ComboEditable);
  // Qt would otherwise add a typed text to the list when Enter is pressed in an editable box.
  combo->setInsertPolicy(QComboBox::NoInsert);
  FitDropDownToItems(combo);
  return combo;
}

void ComboBox::Connect() {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo) return;
  // A new choice by the user raises this signal and then activated. This handler notifies and sets
  // fwJustChanged, which keeps the second handler quiet. Choosing the current entry again raises
  // activated alone, and there the notification comes from the second handler.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, combo] {
    if (programmatic_) {
      // The program changing the selection the user has just made (putting the old one back
      // after a value that could not be stored) makes the activation that follows it stale.
      if (combo->property("fwJustChanged").toBool()) combo->setProperty("fwStale", true);
      return;
    }
    // An activation that follows in the same event was notified here already.
    combo->setProperty("fwJustChanged", true);
    combo->setProperty("fwStale", false);
    // The reset waits until control is back in an event loop, after the activation that normally
    // follows at once. Being queued for the combo box itself, it is dropped if the box is
    // destroyed first.
    QMetaObject::invokeMethod(combo, [combo] { combo->setProperty("fwJustChanged", false); }, Qt::QueuedConnection);
    // Sent after the flags are set, because the parent's handler may change the selection back;
    // that nested signal reads fwJustChanged to mark the coming activation as stale.
    Notify(CBN_SELCHANGE);
  });
  // The user choosing the entry already selected is a selection too, as the program expects
  // of a drop-down list; Qt reports it only as an activation. A stale one is none, also when a
  // message box's own loop has run the queued reset above before it came.
  QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
    const bool stale = combo->property("fwStale").toBool();
    // The mark holds for one activation, so the user's next choice counts again.
    combo->setProperty("fwStale", false);
    if (!stale && !combo->property("fwJustChanged").toBool()) Notify(CBN_SELCHANGE);
  });
  // textEdited reports typing and not texts set by the program, so no muting is needed here.
  if (combo->lineEdit())
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { Notify(CBN_EDITCHANGE); });
  SetTextLimit(textLimit_);
}

bool ComboBox::IsSorted() const {
  QWidget* w = GetWidget();
  return w && (w->property("fwStyle").toUInt() & style::Sorted);
}

int ComboBox::AddString(const std::string& text) {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo) return LB_ERR;
  int index = combo->count();
  if (IsSorted()) {
    index = 0;
    while (index < combo->count() && CompareNoCase(S(combo->itemText(index)), text) <= 0) ++index;
  }
  // Qt selects the first entry of a non-editable box by itself. Muting covers that change and the
  // one that undoes it.
  programmatic_ = true;
  combo->insertItem(index, Q(text));
  // A combo box that gets its first item shows no selection, as a list does.
  if (combo->count() == 1 && !combo->isEditable()) combo->setCurrentIndex(-1);
  programmatic_ = false;
  return index;
}

int ComboBox::InsertString(const std::string& text, int index) {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo || index > combo->count()) return LB_ERR;
  if (index < 0) index = combo->count();
  programmatic_ = true;
  // An empty selection stays empty after the insertion. An existing one stays with its entry,
  // whose index Qt moves up when the new string lands before it.
  int current = combo->currentIndex();
  combo->insertItem(index, Q(text));
  if (current < 0) combo->setCurrentIndex(-1);
  programmatic_ = false;
  return index;
}

int ComboBox::DeleteString(int index) {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return LB_ERR;
  // Removing the selected entry makes Qt choose another one, which is not a choice by the user and
  // so is muted.
  programmatic_ = true;
  combo->removeItem(index);
  programmatic_ = false;
  return combo->count();
}

void ComboBox::ClearList() {
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget())) {
    programmatic_ = true;
    combo->clear();
    programmatic_ = false;
  }
}

int ComboBox::GetCount() const {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  return combo ? combo->count() : LB_ERR;
}

std::string ComboBox::GetString(int index) const {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return std::string();
  return S(combo->itemText(index));
}

int ComboBox::FindString(const std::string& prefix, int start) const {
  int count = GetCount();
  for (int n = 0; n < count; ++n) {
    int i = start < 0 ? n : (start + 1 + n) % count;
    if (BeginsWithNoCase(GetString(i), prefix)) return i;
  }
  return LB_ERR;
}

int ComboBox::GetSelIndex() const {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  return combo ? combo->currentIndex() : LB_ERR;
}

// Unlike in the list box, an index past the end leaves the selection alone. A negative one clears
// it and is answered as given.
int ComboBox::SetSelIndex(int index) {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo) return LB_ERR;
  if (index >= combo->count()) return LB_ERR;
  programmatic_ = true;
  combo->setCurrentIndex(index < 0 ? -1 : index);
  programmatic_ = false;
  return index;
}

int ComboBox::SetSelString(const std::string& prefix, int start) {
  int index = FindString(prefix, start);
  if (index != LB_ERR) SetSelIndex(index);
  return index;
}

std::string ComboBox::GetText() const {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo) return std::string();
  return CutText(S(combo->currentText()), textLimit_);
}

void ComboBox::SetText(const std::string& text) {
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (!combo) return;
  programmatic_ = true;
  // An editable box takes any text, cut to the limit. Otherwise the entry equal to the text,
  // letter case aside, is selected; without one findText answers -1, which clears the selection.
  if (combo->isEditable()) combo->setEditText(Q(CutText(text, textLimit_)));
  else combo->setCurrentIndex(combo->findText(Q(text), Qt::MatchFixedString));
  programmatic_ = false;
}

void ComboBox::SetTextLimit(unsigned textLimit) {
  textLimit_ = textLimit;
  auto* combo = qobject_cast<QComboBox*>(GetWidget());
  if (combo && combo->lineEdit()) combo->lineEdit()->setMaxLength(textLimit_ == 0 ? 32767 : static_cast<int>(textLimit_) - 1);
}

// Acts like a choice by the user: SetSelIndex is muted, so the notification is sent here, even if
// the entry was already selected.
void ComboBox::Choose(int index) {
  SetSelIndex(index);
  Notify(CBN_SELCHANGE);
}

std::size_t ComboBox::Transfer(void* buffer, TransferDirection direction) {
  auto* data = static_cast<ComboBoxData*>(buffer);
  if (data && direction == TransferDirection::Get) {
    data->strings.clear();
    for (int i = 0; i < GetCount(); ++i) data->strings.push_back(GetString(i));
    data->selIndex = GetSelIndex();
    data->selection = GetText();
  } else if (data && direction == TransferDirection::Set) {
    ClearList();
    for (const std::string& text : data->strings) AddString(text);
    // A valid index goes before the selection text. The text serves when there is no index, as
    // with an editable box whose text is not in its list.
    if (data->selIndex >= 0 && data->selIndex < static_cast<int>(data->strings.size())) SetSelString(data->strings[data->selIndex]);
    else if (!data->selection.empty()) SetText(data->selection);
  }
  return sizeof(ComboBoxData);
}

// ---------------------------------------------------------------------------------------------
// ScrollBar

ScrollBar::ScrollBar(Window* parent, int resourceId) : Control(parent, resourceId) {}

ScrollBar::ScrollBar(Window* parent, int id, int x, int y, int width, int height, bool horizontal)
    : Control(parent, id, std::string(), x, y, width, height), horizontal_(horizontal) {}

QWidget* ScrollBar::MakeOwnWidget(QWidget* parentWidget) {
  return new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, parentWidget);
}

void ScrollBar::Connect() {
  auto* bar = qobject_cast<QScrollBar*>(GetWidget());
  if (!bar) return;
  // Range and position may have been set before the widget existed. They are applied muted, so
  // that no scroll hook runs for them.
  programmatic_ = true;
  bar->setRange(minimum_, maximum_);
  bar->setValue(position_);
  programmatic_ = false;
  // The bar's own move is replaced by the action, which ends in SetPosition.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
    if (programmatic_) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: SBLineUp(); break;
      case QAbstractSlider::SliderSingleStepAdd: SBLineDown(); break;
      case QAbstractSlider::SliderPageStepSub: SBPageUp(); break;
      case QAbstractSlider::SliderPageStepAdd: SBPageDown(); break;
      case QAbstractSlider::SliderToMinimum: SBTop(); break;
      case QAbstractSlider::SliderToMaximum: SBBottom(); break;
      // During a drag Qt has already moved the slider position but not yet the value, so the
      // position is the one to read.
      case QAbstractSlider::SliderMove: SBThumbTrack(bar->sliderPosition()); break;
      default: break;
    }
    // Whatever the hook made of it, the thumb shows the position.
    bar->setSliderPosition(position_);
  });
}

void ScrollBar::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum is raised to it, so (5, 2) becomes 5 to 5. This also keeps the
  // bounds in the order that std::clamp requires.
  maximum_ = std::max(minimum, maximum);
  if (auto* bar = qobject_cast<QScrollBar*>(GetWidget())) {
    programmatic_ = true;
    bar->setRange(minimum_, maximum_);
    programmatic_ = false;
  }
  position_ = std::clamp(position_, minimum_, maximum_);
}

void ScrollBar::GetRange(int& minimum, int& maximum) const {
  minimum = minimum_;
  maximum = maximum_;
}

void ScrollBar::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  if (auto* bar = qobject_cast<QScrollBar*>(GetWidget())) {
    // The old state is put back and not simply false, so a call made while notifications are muted
    // does not end the muting early.
    bool was = programmatic_;
    programmatic_ = true;
    bar->setSliderPosition(position_);
    bar->setValue(position_);
    programmatic_ = was;
  }
}

// Up means towards the minimum. SetPosition holds the result in the range: with a range from 0 to
// 100 and a step of 10, moving up from 3 ends at 0.
void ScrollBar::SBLineUp() { SetPosition(position_ - LineMagnitude); }
void ScrollBar::SBLineDown() { SetPosition(position_ + LineMagnitude); }
void ScrollBar::SBPageUp() { SetPosition(position_ - PageMagnitude); }
void ScrollBar::SBPageDown() { SetPosition(position_ + PageMagnitude); }
void ScrollBar::SBTop() { SetPosition(minimum_); }
void ScrollBar::SBBottom() { SetPosition(maximum_); }
void ScrollBar::SBThumbPosition(int position) { SetPosition(position); }
// The position follows the thumb while it is being dragged. An override can choose another one,
// and the bar is then set to that.
void ScrollBar::SBThumbTrack(int position) { SetPosition(position); }

// ---------------------------------------------------------------------------------------------
// Gauge

Gauge::Gauge(Window* parent, const std::string& titleFormat, int id, int x, int y, int width, int height)
    : Control(parent, id, std::string(), x, y, width, height), format_(titleFormat) {}

QWidget* Gauge::MakeOwnWidget(QWidget* parentWidget) { return new GaugeWidget(this, parentWidget); }

// update() merely schedules the painting, so several quick changes can share one repaint.
void Gauge::SetValue(int value) {
  value_ = std::clamp(value, minimum_, maximum_);
  if (QWidget* w = GetWidget()) w->update();
}

void Gauge::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  // Brings the present value into the new range and repaints.
  SetValue(value_);
}

// format_ is a printf pattern for one int. With "%d%%", a range from 20 to 60 and a value of 30,
// the share is 10 * 100 / 40 and the text "25%". An empty range gives 0 instead of a division by
// zero, and longer texts are cut at 63 bytes.
std::string Gauge::GetValueText() const {
  char text[64];
  int span = maximum_ - minimum_;
  int percent = span > 0 ? (value_ - minimum_) * 100 / span : 0;
  std::snprintf(text, sizeof text, format_.c_str(), percent);
  return text;
}

}  // namespace fw
