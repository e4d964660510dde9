// Dialog templates to widgets: fonts, dialog units, control kinds and radio groups.
#include "platform/dialogbuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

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
      // A template label marks its access key with '&' ("&&" is a literal '&'); a plain-text
      // label would show the marks, so they are taken out.
      QString shown;
      for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        shown += text[i];
      }
      auto* label = new QLabel(shown, dialog);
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
      return combo;
    }
  }
  return nullptr;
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
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* child = MakeControl(control, widget);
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
