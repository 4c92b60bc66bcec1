#pragma once
// The labels and lists of the add and device information dialogs, made the
// same way in both: light plain text on the dark face, ids as object names.
class QColor;
class QComboBox;
class QLabel;
class QRect;
class QString;
class QWidget;

namespace devdlg {

// `id` 0: a label nobody looks up.
QLabel* makeLabel(QWidget* parent, int id, const QString& text, const QRect& geometry);
QComboBox* makeCombo(QWidget* parent, int id, const QRect& geometry);
void setLabelColour(QLabel* label, const QColor& c);

} // namespace devdlg
