// Dialog templates to widgets: fonts, dialog units, control kinds, radio groups and access keys.
#include "platform/dialogbuilder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace fw {

QFont DialogFont(const std::string& name, int pointSize) {
  static bool substituted = [] {
    for (const char* face : {"MS Sans Serif", "Arial", "Helv", "MS Shell Dlg"})
      QFont::insertSubstitutions(face, {"Liberation Sans", "Arimo", "DejaVu Sans"});
    return true;
  }();
  (void)substituted;
  QFont font(QString::fromStdString(name));
  font.setPointSize(pointSize > 0 ? pointSize : 8);
  return font;
}

QPoint DialogUnitsToPixels(const QFont& font, int x, int y) {
  QFontMetrics metrics(font);
  // The average width of the letters, as the old dialog managers measured it.
  int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int baseX = (width / 26 + 1) / 2;
  int baseY = metrics.height();
  return QPoint(x * baseX / 4, y * baseY / 8);
}

namespace {

Qt::Alignment TextAlignment(unsigned styles) {
  if (styles & style::Right) return Qt::AlignRight | Qt::AlignTop;
  if (styles & style::Centre) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

// Auto radio buttons: a click checks the button and clears the others of its group; setting a
// state from code touches only that button.
void ConnectRadio(QRadioButton* radio, QWidget* dialog) {
  QObject::connect(radio, &QAbstractButton::clicked, radio, [radio, dialog] {
    radio->setChecked(true);
    int group = radio->property("fwGroup").toInt();
    for (QRadioButton* other : dialog->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (other != radio && other->property("fwGroup").toInt() == group) other->setChecked(false);
  });
}

QWidget* MakeControl(const ControlTemplate& control, QWidget* dialog) {
  QString text = QString::fromStdString(control.text);
  switch (control.kind) {
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, dialog);
      return box;
    }
    case ControlKind::Static: {
      // The access-key marks stay in the text: a label that gets a buddy (LinkAccessKeys) shows
      // them as underlined letters; one without has them taken out there.
      auto* label = new QLabel(text, dialog);
      label->setAlignment(TextAlignment(control.style));
      label->setWordWrap((control.style & style::MultiLine) || text.contains('\n'));
      label->setTextFormat(Qt::PlainText);
      if (control.style & style::Sunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::Frame: {
      auto* frame = new QFrame(dialog);
      frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      return frame;
    }
    case ControlKind::Icon:
    case ControlKind::Bitmap: {
      auto* label = new QLabel(dialog);
      QImage picture = ResourceRegistry::Instance().LoadPicture(control.text);
      if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
      label->setProperty("fwPicture", text);
      return label;
    }
    case ControlKind::Edit: {
      if (control.style & style::MultiLine) {
        auto* edit = new QPlainTextEdit(text, dialog);
        edit->setReadOnly(control.style & style::ReadOnly);
        // Scroll bars only where the template asks for them.
        edit->setVerticalScrollBarPolicy(control.style & style::VScroll ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(control.style & style::HScroll ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
        return edit;
      }
      auto* edit = new QLineEdit(text, dialog);
      edit->setReadOnly(control.style & style::ReadOnly);
      edit->setAlignment(control.style & style::Right ? Qt::AlignRight : Qt::AlignLeft);
      return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* button = new QPushButton(text, dialog);
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefPushButton);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, dialog);
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, dialog);
      radio->setAutoExclusive(false);
      ConnectRadio(radio, dialog);
      return radio;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(dialog);
      if (control.style & style::MultiSelect) list->setSelectionMode(QAbstractItemView::MultiSelection);
      return list;
    }
    case ControlKind::ScrollBar:
      return new QScrollBar(control.style & style::HScroll ? Qt::Horizontal : Qt::Vertical, dialog);
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(dialog);
      combo->setEditable(control.style & style::ComboEditable);
      combo->setInsertPolicy(QComboBox::NoInsert);
      FitDropDownToItems(combo);
      return combo;
    }
  }
  return nullptr;
}

// Keeps the width of the widest item as items come and go; items added are measured once. It has
// its own meta-object, so that a combo's helper is found among its other children (its model).
class DropDownFit : public QObject {
  Q_OBJECT

 public:
  explicit DropDownFit(QComboBox* combo) : QObject(combo), combo_(combo) {
    QAbstractItemModel* model = combo->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
      for (int row = first; row <= last; ++row) widest_ = std::max(widest_, Measure(row));
      Apply();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Remeasure(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Remeasure(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { Remeasure(); });
    Remeasure();
  }

 private:
  int Measure(int row) const { return combo_->view()->fontMetrics().horizontalAdvance(combo_->itemText(row)); }
  void Remeasure() {
    widest_ = 0;
    for (int row = 0; row < combo_->count(); ++row) widest_ = std::max(widest_, Measure(row));
    Apply();
  }
  void Apply() {
    QAbstractItemView* view = combo_->view();
    // The item's margins, the list's frame and its scroll bar.
    const int extra = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12 +
                      2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view) +
                      view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    QScreen* screen = combo_->screen();
    const int most = screen ? screen->availableGeometry().width() : 1024;
    view->setMinimumWidth(std::min(widest_ + extra, most));
  }

  QComboBox* combo_;
  int widest_ = 0;
};

}  // namespace

void FitDropDownToItems(QComboBox* combo) {
  if (combo && !combo->findChild<DropDownFit*>(QString(), Qt::FindDirectChildrenOnly)) new DropDownFit(combo);
}

namespace {

// A template text marks its access key with '&' ("&&" is a literal '&').
bool HasAccessKey(const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 < text.size() && text[i + 1] != '&') return true;
    ++i;
  }
  return false;
}

QString WithoutAccessKeyMarks(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    shown += text[i];
  }
  return shown;
}

// Controls that the keyboard can reach; labels, group boxes, frames and pictures cannot.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
    case ControlKind::Static:
    case ControlKind::Frame:
    case ControlKind::Icon:
    case ControlKind::Bitmap: return false;
    default: return true;
  }
}

// A group box's access key moves the focus to the control after it, as a label's does; the
// group box itself has no children to give it to.
class GroupBoxAccessKey : public QObject {
 public:
  GroupBoxAccessKey(QGroupBox* box, QWidget* target) : QObject(box), target_(target) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Shortcut || !target_) return false;
    target_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }

 private:
  QPointer<QWidget> target_;
};

// Labels and group boxes with an access key: Alt+letter focuses the next control of the
// template that takes the focus. Marks with nothing to focus are taken out of a label's text.
void LinkAccessKeys(const DialogTemplate& dialog, const std::vector<QWidget*>& widgets) {
  const std::size_t count = dialog.controls.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ControlKind kind = dialog.controls[i].kind;
    if ((kind != ControlKind::Static && kind != ControlKind::GroupBox) || !widgets[i]) continue;
    const QString text = QString::fromStdString(dialog.controls[i].text);
    if (!HasAccessKey(text)) continue;
    QWidget* target = nullptr;
    for (std::size_t j = i + 1; j < count && !target; ++j)
      if (TakesFocus(dialog.controls[j].kind)) target = widgets[j];
    if (auto* label = qobject_cast<QLabel*>(widgets[i])) {
      if (target) label->setBuddy(target);
      else label->setText(WithoutAccessKeyMarks(text));
    } else if (auto* box = qobject_cast<QGroupBox*>(widgets[i]); box && target) {
      box->installEventFilter(new GroupBoxAccessKey(box, target));
    }
  }
}

// The radio buttons of one group are one Tab stop, the checked one (or the first that can take
// the focus); the arrow keys move within the group and check the button they reach.
class RadioGroupKeys : public QObject {
 public:
  explicit RadioGroupKeys(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

  std::vector<QRadioButton*> Group(int group) const {
    std::vector<QRadioButton*> members;
    for (QRadioButton* radio : dialog_->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (radio->property("fwGroup").toInt() == group) members.push_back(radio);
    return members;
  }

  void UpdateTabStop(int group) const {
    const std::vector<QRadioButton*> members = Group(group);
    QRadioButton* stop = nullptr;
    for (QRadioButton* radio : members)
      if (!stop && radio->isChecked()) stop = radio;
    for (QRadioButton* radio : members)
      if (!stop && radio->isEnabled()) stop = radio;
    for (QRadioButton* radio : members) radio->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* radio = qobject_cast<QRadioButton*>(watched);
    if (!radio || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
    else if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
    else return false;
    const std::vector<QRadioButton*> members = Group(radio->property("fwGroup").toInt());
    const int size = static_cast<int>(members.size());
    int at = 0;
    while (at < size && members[at] != radio) ++at;
    for (int n = 1; n < size; ++n) {
      QRadioButton* next = members[((at + step * n) % size + size) % size];
      if (!next->isEnabled() || next->isHidden()) continue;
      next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      next->click();
      break;
    }
    return true;
  }

 private:
  QWidget* dialog_;
};

void LinkRadioGroups(QWidget* dialog) {
  const QList<QRadioButton*> radios = dialog->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  if (radios.isEmpty()) return;
  auto* keys = new RadioGroupKeys(dialog);
  for (QRadioButton* radio : radios) {
    radio->installEventFilter(keys);
    const int group = radio->property("fwGroup").toInt();
    QObject::connect(radio, &QAbstractButton::toggled, keys, [keys, group] { keys->UpdateTabStop(group); });
    keys->UpdateTabStop(group);
  }
}

}  // namespace

void BuildDialog(const DialogTemplate& dialog, QWidget* widget, const ControlNotifier& notify) {
  QFont font = DialogFont(dialog.fontName, dialog.fontSize);
  widget->setFont(font);
  if (!dialog.caption.empty()) widget->setWindowTitle(QString::fromStdString(dialog.caption));
  QPoint size = DialogUnitsToPixels(font, dialog.width, dialog.height);
  widget->setFixedSize(size.x(), size.y());
  int radioGroup = 0;
  bool inRadioRun = false;
  std::vector<QWidget*> widgets;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* child = MakeControl(control, widget);
    widgets.push_back(child);
    if (!child) continue;
    child->setObjectName(QString::number(control.id));
    child->setProperty("fwStyle", control.style);
    QPoint topLeft = DialogUnitsToPixels(font, control.x, control.y);
    QPoint extent = DialogUnitsToPixels(font, control.width, control.height);
    // A drop-down combo's template height includes its open list; the closed box is one line.
    if (control.kind == ControlKind::ComboBox) extent.setY(child->sizeHint().height());
    child->setGeometry(topLeft.x(), topLeft.y(), extent.x(), extent.y());
    child->setEnabled(!(control.style & style::Disabled));
    child->setVisible(!(control.style & style::Hidden));
    // Radio groups: a run of radio buttons, a new one at every Group style or other control.
    if (control.kind == ControlKind::RadioButton) {
      if (!inRadioRun || (control.style & style::Group)) ++radioGroup;
      inRadioRun = true;
      child->setProperty("fwGroup", radioGroup);
    } else {
      inRadioRun = false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      int id = control.id;
      QObject::connect(button, &QAbstractButton::clicked, widget, [notify, id] {
        if (notify) notify(id, 0);
      });
    }
  }
  LinkAccessKeys(dialog, widgets);
  LinkRadioGroups(widget);
}

QWidget* FindControlWidget(QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  return dialog->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

std::string WidgetText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->toPlainText().toStdString();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText().toStdString();
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title().toStdString();
  if (widget) return widget->windowTitle().toStdString();
  return std::string();
}

void SetWidgetText(QWidget* widget, const std::string& text) {
  QString value = QString::fromStdString(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(value);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(value);
  else if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(value);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->setPlainText(value);
  else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) combo->setEditText(value);
    else combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) box->setTitle(value);
  else if (widget) widget->setWindowTitle(value);
}

}  // namespace fw

#include "dialogbuilder.moc"
