/*
 * Fits the shared picker dialog to parties by hiding its paging controls and letting a row be
 * chosen from code.
 */
#include "masterdata/ui/cpartner_sel.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TpartnerPickerForm::TpartnerPickerForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent)
    : TpickerForm(g, partner::pickerConfig(kind), parent)
{
    // Every party on one page: no paging.
    for (QWidget* w : std::initializer_list<QWidget*>{page_alllabel, page_nowlabel, priorSpeedButton, nextBitBtn})
        w->hide();
    resize(620, 560);
}

void TpartnerPickerForm::selectRow(int row)
{
    wzdmGrid->setCurrentCell(row, 0);
    // Grid and list are set together, since the answer is the current row.
    list().setCurrentRow(row);
}
