#pragma once
// The boxes of a list of record fields laid out in a grid of label and box
// pairs, column after column: a line box per field, an editable drop-down
// (its list filled by the owner) for a field with a source.  The quick-add
// and search forms of goods and partners build their boxes with it.

#include "masterdata/record_editor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class TgrobalsForm;
class QGridLayout;
class QLineEdit;
class QWidget;

struct FieldBox {
    QString column;
    QLineEdit* edit = nullptr;    // the text box (a drop-down's own line box)
    QComboBox* combo = nullptr;   // the drop-down; nullptr for a plain box
    QWidget* widget = nullptr;    // what the grid holds
};

// Lays the fields out in `columns` columns; the labels of the fields named in
// `starred` end in " *".  `edited` runs when the operator types into a box,
// `activated` when an item of a drop-down is chosen; the owner filters the
// events of every drop-down (to fill it on entry).
QList<FieldBox> layFieldBoxes(QWidget* owner, QGridLayout* grid, const QList<recedit::Field>& fields, int columns,
                              const QStringList& starred,
                              const std::function<void(const QString& column, const QString& text)>& edited,
                              const std::function<void(const QString& column, const QString& text)>& activated);

// The values a field's drop-down offers: the column of its source
// ("table.column"), every value in table order; none when the lookup failed.
QStringList sourceValues(TgrobalsForm& g, const QString& source);
// A drop-down's list replaced by `values`, no item chosen and `text` kept in
// its box.
void setDropDownItems(QComboBox* box, const QStringList& values, const QString& text);
