// The one builder that turns a dialog template into widgets: each control's object name is its
// id, so code and tests find a control by id; sizes come from dialog units of the template font.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "platform/resourceregistry.h"

class QComboBox;

namespace fw {

// The template's font, with the old dialog faces mapped to the metric-compatible ones here.
QFont DialogFont(const std::string& name, int pointSize);
// Dialog units of the font to pixels.
QPoint DialogUnitsToPixels(const QFont& font, int x, int y);

// Called by template buttons, check boxes and radio buttons when clicked: (id, BN_CLICKED).
using ControlNotifier = std::function<void(int id, int code)>;

// Makes every control of the template as a child of the given dialog widget and sizes it.
void BuildDialog(const DialogTemplate& dialog, QWidget* widget, const ControlNotifier& notify);

// Makes the drop-down list of the combo box as wide as its widest item (within the screen),
// also where the box itself is narrower, so that no item is cut.
void FitDropDownToItems(QComboBox* combo);

// The control widget with that id (the first one for ids shared by several controls).
QWidget* FindControlWidget(QWidget* dialog, int id);

// Text of any control widget.
std::string WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const std::string& text);

}  // namespace fw
