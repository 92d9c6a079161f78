#include "settlement/ui/slip_form.h"

#include "core/money.h"
#include "platform/ui/widgets.h"
#include "settlement/slip.h"
#include "settlement/ui/slip_print.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace settlement {

TslipForm::TslipForm(TgrobalsForm& g, const Side& side, QWidget* parent)
    : TbillForm(g, std::make_unique<SlipBill>(g, side), parent)
{
    setObjectName(side.formClass);
    // The list's lines are bills: no goods to add or remove, no bill to
    // discard, nothing to refresh but by the date.
    for (QPushButton* b : {deleteBitBtn, deleteBitBtn1, refreshBitBtn})
        b->hide();
    inBitBtn = new QPushButton(side.linesButton, this);
    inBitBtn->setObjectName(QStringLiteral("inBitBtn"));
    inBitBtn->setAutoDefault(false);
    extraButtons()->insertWidget(extraButtons()->indexOf(seek_cxBitBtn), inBitBtn);
    connect(inBitBtn, &QPushButton::clicked, this, &TslipForm::inBitBtnClick);

    m_lines = new QStandardItemModel(this);
    linesGrid = new QTableView(this);
    linesGrid->setObjectName(QStringLiteral("linesGrid"));
    linesGrid->setModel(m_lines);
    linesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    plat::fitColumns(linesGrid);
    linesGrid->hide();
    if (auto* outer = qobject_cast<QBoxLayout*>(layout()))
        outer->insertWidget(outer->indexOf(DBGrid1) + 1, linesGrid, 1);

    // The party's name is typed as well as picked.
    if (partnerEdit) {
        partnerEdit->setReadOnly(false);
        partnerEdit->setToolTip(QString());
        disconnect(partnerEdit, &QLineEdit::returnPressed, this, &TbillForm::partnerBitBtnClick);
        connect(partnerEdit, &QLineEdit::editingFinished, this, &TslipForm::partnerEditDone);
    }
    DBGrid1->setToolTip(QString());
    // Tab goes through the boxes as they stand, row by row; the window opens
    // on the date, so that every drop-down fills as the operator enters it.
    QList<QWidget*> order{DateTimePicker1, inputDateTimePicker, departmentBox, CodeEdit,
                          findBitBtn,      partnerEdit,         partnerBitBtn, name1Box};
    for (const QString& c : {side.checkColumn, QStringLiteral("status"), side.typeColumn, side.sourceColumn, side.kindColumn,
                             QStringLiteral("remark")})
        order << box(c);
    order.removeAll(nullptr);
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    DateTimePicker1->setFocus(Qt::OtherFocusReason);
}

SlipBill& TslipForm::slip() { return static_cast<SlipBill&>(bill()); }

void TslipForm::partnerEditDone()
{
    const QString typed = partnerEdit->text();
    run([this, typed] { slip().partnerNamed(typed); });
}

void TslipForm::inBitBtnClick()
{
    collect();
    QList<QVariantMap> rows;
    if (!slip().billLines(&rows))
        return;
    const QList<std::pair<QString, QString>> grid = billLinesGrid(slip().side());
    m_lines->clear();
    QStringList captions;
    for (const auto& [caption, column] : grid)
        captions << caption;
    m_lines->setHorizontalHeaderLabels(captions);
    for (const QVariantMap& r : std::as_const(rows)) {
        QList<QStandardItem*> items;
        for (const auto& [caption, column] : grid) {
            const QVariant v = r.value(column);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
            items << new QStandardItem(number ? money::numberText(v.toDouble()) : v.toString());
        }
        m_lines->appendRow(items);
    }
    // The receipt's goods category column stays; its barcode is not shown.
    DBGrid1->hide();
    linesGrid->show();
    m_keepLines = true;
    refresh();
    m_keepLines = false;
}

void TslipForm::refreshExtra()
{
    // The lines view gives way to the list at the next step.
    if (!m_keepLines && linesGrid && linesGrid->isVisibleTo(this)) {
        linesGrid->hide();
        DBGrid1->show();
    }
    if (partnerEdit)
        partnerEdit->setReadOnly(!slip().editable());
    // Esc never removes a line here.
    deleteBitBtn->setEnabled(false);
}

void registerSlipForms(TgrobalsForm& g)
{
    registerBillForm(paymentSlip(), [&g] { return std::make_unique<TslipForm>(g, paymentSide()); });
    registerBillForm(receiptSlip(), [&g] { return std::make_unique<TslipForm>(g, receiptSide()); });
    registerSlipPrints(g);
}

}  // namespace settlement
