/*
 * Lays out label and box pairs for a list of fields and supplies the contents of their drop-downs.
 * layFieldBoxes() creates the widgets and reports typing and choices to the owner through two
 * callbacks, each given the column. The returned boxes let the owner fill a drop-down later with
 * sourceValues() and setDropDownItems().
 */
#include "masterdata/ui/field_boxes.h"

#include "core/grobals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QList<FieldBox> layFieldBoxes(QWidget* owner, QGridLayout* grid, const QList<recedit::Field>& fields, int columns,
                              const QStringList& starred,
                              const std::function<void(const QString& column, const QString& text)>& edited,
                              const std::function<void(const QString& column, const QString& text)>& activated)
{
    QList<FieldBox> boxes;
    // Rounds up, and needs columns above 0: 7 fields in 2 columns give (7 + 1) / 2 = 4 rows, so
    // field index 5 goes to row 1, grid column 2.
    const int perColumn = (int(fields.size()) + columns - 1) / columns;
    for (int i = 0; i < fields.size(); ++i) {
        const recedit::Field& f = fields[i];
        FieldBox b;
        b.column = f.column;
        if (!f.source.isEmpty()) {
            b.combo = new QComboBox(owner);
            b.combo->setEditable(true);
            b.combo->setInsertPolicy(QComboBox::NoInsert);
            b.combo->installEventFilter(owner);
            QObject::connect(b.combo, &QComboBox::textActivated, owner,
                             [activated, col = f.column](const QString& t) { activated(col, t); });
            b.edit = b.combo->lineEdit();
            b.widget = b.combo;
        } else {
            b.edit = new QLineEdit(owner);
            b.widget = b.edit;
        }
        // textEdited is not emitted by setText(), so the owner can fill a box without its own
        // callback running.
        QObject::connect(b.edit, &QLineEdit::textEdited, owner, [edited, col = f.column](const QString& t) { edited(col, t); });
        const QString label = starred.contains(f.column) ? f.label + QStringLiteral(" *") : f.label;
        const int row = i % perColumn, col = (i / perColumn) * 2;
        grid->addWidget(new QLabel(label, owner), row, col);
        grid->addWidget(b.widget, row, col + 1);
        boxes.append(b);
    }
    return boxes;
}

QStringList sourceValues(TgrobalsForm& g, const QString& source)
{
    QStringList values;
    g.select11(source.section(u'.', 0, 0), source.section(u'.', 1), &values);
    return values;
}

void setDropDownItems(QComboBox* box, const QStringList& values, const QString& text)
{
    box->clear();
    box->addItems(values);
    // Adding items to an emptied box selects the first one, which overwrites the text; the index
    // is therefore reset first and the text set last.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}
