/*
 * Shows one bill in a window built from its kind's configuration and moves data between the
 * widgets and the BillForm that holds the bill. Most clicks pass through run(), which opens a step
 * on the bill with collect() as its way to read the header boxes, calls the bill's handler and
 * then redraws everything with refresh(). The grid's model works on a copy of the bill's lines and
 * hands a typed cell back by line key and column. m_filling marks changes made by the code so that
 * change handlers keep still, and the model's closed flag keeps late edits away from a bill that
 * is going.
 */
#include "bills/ui/billform.h"

#include "core/grobals.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"
#include "bills/ui/line_editor_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using billform::BillForm;

// ---- the grid's model ---------------------------------------------------------------

BillLinesModel::BillLinesModel(BillForm& bill, QObject* parent) : QAbstractTableModel(parent), m_bill(bill) {}

// Replaces the copy of the lines inside a model reset. A reset drops the grid's current cell and
// any open editor, which is why gridRefresh() selects the current line again afterwards and
// setData() resets only when lines have gone.
void BillLinesModel::reload()
{
    beginResetModel();
    m_lines = m_bill.shownLines();
    endResetModel();
}

// Searches the copy from the top for the line whose a2 value is the key. The result is -1 for a
// key that is not shown, and selectCurrent() then leaves the grid's current cell alone.
int BillLinesModel::rowOf(const QString& key) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].value(QStringLiteral("a2")).toString() == key)
            return i;
    return -1;
}

// Takes any row number, also the -1 of an invalid current index in an empty grid. Callers test for
// the empty key before they set the bill's current line.
QString BillLinesModel::keyOf(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines[row].value(QStringLiteral("a2")).toString() : QString();
}

// The table is flat: a valid parent is a cell, and cells have no rows or columns below them, so
// both counts are 0 for it.
int BillLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int BillLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_bill.config().columns.size());
}

// Display and edit roles give the same text, so an editor opens with what the cell shows and
// setData() can tell an untouched cell by comparing texts. A column of width 0 is treated as a
// number column: it gets a size hint and its value is formatted as a number.
QVariant BillLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const billform::GridColumn& c = m_bill.config().columns[index.column()];
    if (role == Qt::SizeHintRole && c.width == 0) {
        // A number column has room for ten digits, a number being typed
        // included; a longer number widens it.
        const QFontMetrics fm(QApplication::font());
        // The inner data() call asks for the cell's text, not its size, so it does not come back
        // here. With digits and average characters 7 pixels wide, a 12-digit number needs 84
        // instead of the minimum 70, and the hint becomes 84 + 14 = 98.
        const int text = qMax(fm.horizontalAdvance(QStringLiteral("0000000000")), fm.horizontalAdvance(data(index).toString()));
        return QSize(text + 2 * fm.averageCharWidth(), fm.height() + 6);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = m_lines[index.row()].value(c.column);
    // Tested before the number branch, where a null would turn into the number 0 and be shown as
    // if it had been entered.
    if (v.isNull())
        return QString();
    // A day as a day, whatever the engine gives for it.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return plat::toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    if (c.width == 0)
        return money::numberText(v.toDouble());
    return v.toString();
}

// Columns take their caption from the configuration; value() gives a default column for a section
// out of range instead of failing. Rows are numbered from 1, so section 0 shows 1.
QVariant BillLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_bill.config().columns.value(section).caption;
    return section + 1;
}

// The view asks here before it opens an editor. A cell can be edited only when the bill is
// editable, its column is not read-only and, for wz_price, the price is not locked; the bill is
// asked each time, so a change of its state takes effect without a model reset.
Qt::ItemFlags BillLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_bill.editable())
        return f;
    const billform::GridColumn& c = m_bill.config().columns[index.column()];
    if (c.readOnly || (c.column == u"wz_price" && m_bill.priceLocked()))
        return f;
    return f | Qt::ItemIsEditable;
}

// Writes a typed cell to the bill, then reads all shown lines again, because the bill may have
// added, removed or changed other lines as well. The result is what setCell() reported; false also
// stands for a closed window, an invalid index and an unchanged text.
bool BillLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_closed || !index.isValid() || role != Qt::EditRole)
        return false;
    const msg::Action action;
    const billform::GridColumn& c = m_bill.config().columns[index.column()];
    const QString key = keyOf(index.row());
    // Leaving an editor without a change ends here, so a value formatted for display is not
    // written back in its formatted form.
    if (data(index, Qt::EditRole).toString() == value.toString())
        return false;
    const bool changed = m_bill.setCell(key, c.column, value);
    // The window closed while the cell's message was up: its lines are gone.
    if (m_closed)
        return false;
    // A message let the operator go on: the connection, if it was lost, is
    // made again, with the lines and the cell typed.
    m_bill.resume();
    // The view's editor is still open: rows are added, not reset.
    const QList<billform::Line> now = m_bill.shownLines();
    // New rows are announced at the end: going from 3 lines to 5 inserts rows 3 to 4. Where lines
    // moved as well, the dataChanged below makes the view read every row again.
    if (now.size() > m_lines.size()) {
        beginInsertRows(QModelIndex(), int(m_lines.size()), int(now.size()) - 1);
        m_lines = now;
        endInsertRows();
    } else if (now.size() == m_lines.size()) {
        m_lines = now;
    } else {
        beginResetModel();
        m_lines = now;
        endResetModel();
    }
    // The whole grid is announced, not just the typed cell, since the whole copy was replaced. An
    // empty list has no last row to build an index from.
    if (!m_lines.isEmpty())
        Q_EMIT dataChanged(this->index(0, 0), this->index(int(m_lines.size()) - 1, columnCount() - 1));
    // Sent even when the bill did not take the value, as the lines were read again either way and
    // the form's totals must match them.
    Q_EMIT edited();
    return changed;
}

// ---- the form ---------------------------------------------------------------------------

TbillForm::TbillForm(TgrobalsForm& g, std::unique_ptr<BillForm> bill, QWidget* parent)
    : QDialog(parent), m_g(g), m_bill(std::move(bill))
{
    // Needs m_bill in place, since the fields, configuration and sub-kind are read through it. The
    // widgets stay without the bill's data until FormActivate().
    build();
}

TbillForm::~TbillForm()
{
    // A window that goes while shown (the program ending) hides first, while
    // the bill it shows still stands: a cell's editor then loses the focus
    // with its text dropped, and the grid lets go of the lines.
    m_model->setClosed(true);
    if (isVisible())
        hide();
    // The base class deletes the child widgets only after m_bill has been destroyed, and the model
    // holds a reference to that bill. A grid still attached to the model could ask it for columns
    // or flags in between.
    DBGrid1->setModel(nullptr);
}

namespace {

// In a dialog a push button is an auto-default button unless told otherwise, and Enter in a line
// edit would then click one of them. The scan and partner boxes use Enter for themselves.
QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

// The operator may type a text that is not in the list; NoInsert keeps such a text from becoming
// an entry of the list.
QComboBox* combo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QDateEdit* datePicker(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

// Runs once, from the constructor. The header boxes come first because the named pointers are
// looked up among them, and the signals are mostly connected near the end, when the widgets their
// handlers touch exist.
void TbillForm::build()
{
    const billform::Config& c = m_bill->config();
    setWindowTitle(c.caption);
    auto* outer = new QVBoxLayout(this);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_headerLayout = new QGridLayout(Panel1);
    auto label = [&](const QString& text, int row, int column) {
        auto* l = new QLabel(text, Panel1);
        m_headerLayout->addWidget(l, row, column);
        return l;
    };
    // The header boxes, from the kind's list.
    using Box = bill::HeaderField::Box;
    QWidget* scan = nullptr;
    int lastRow = 0;
    for (const bill::HeaderField& f : m_bill->fields()) {
        m_labels.insert(f.column.toLower(), label(f.label, f.row, f.at));
        lastRow = qMax(lastRow, f.row);
        QWidget* w = nullptr;
        if (f.box == Box::DropDown) {
            w = combo(Panel1);
        } else if (f.box == Box::Date) {
            w = datePicker(Panel1);
        } else {
            auto* e = new QLineEdit(Panel1);
            e->setReadOnly(f.box == Box::ReadOnly || f.box == Box::Partner);
            w = e;
        }
        // A field takes its label's cell, then span cells for the box, then one for a button. With
        // at 0 and span 2 the label is in column 0, the box in columns 1 and 2 and the button in
        // column 3, so the next field of that row must start after it.
        m_headerLayout->addWidget(w, f.row, f.at + 1, 1, f.span);
        // Stored under the lower-case column name, the form box() searches for. Every lookup has
        // to go through the same conversion.
        m_boxes.insert(f.column.toLower(), w);
        // The box's button after it.
        QPushButton* after = nullptr;
        if (f.box == Box::Partner) {
            w->setToolTip(QStringLiteral("可以按关键字查找"));
            // A Partner box was made by the last branch above, so it is a QLineEdit and the cast
            // holds.
            partnerEdit = static_cast<QLineEdit*>(w);
            after = partnerBitBtn = button(QStringLiteral("选择"), Panel1);
        } else if (f.column == u"code") {
            after = findBitBtn = button(QStringLiteral("查找单号"), Panel1);
        } else if (f.box == Box::Scan) {
            scan = w;
        }
        if (after)
            m_headerLayout->addWidget(after, f.row, f.at + 1 + f.span);
    }
    DateTimePicker1 = qobject_cast<QDateEdit*>(m_boxes.value(QStringLiteral("date1")));
    inputDateTimePicker = qobject_cast<QDateEdit*>(m_boxes.value(QStringLiteral("input_date")));
    CodeEdit = lineBox(QStringLiteral("code"));
    name1Box = comboBox(QStringLiteral("name1"));
    storeBox = comboBox(QStringLiteral("store"));
    out_storeBox = comboBox(QStringLiteral("out_store"));
    in_storeBox = comboBox(QStringLiteral("in_store"));
    All_MoneyEdit = lineBox(QStringLiteral("all_money"));
    ExplainEdit = lineBox(QStringLiteral("explain"));
    departmentBox = comboBox(QStringLiteral("department"));
    orderBox = c.orderColumn.isEmpty() ? nullptr : comboBox(c.orderColumn);
    // The scan box is known by its box type, not by a column name, hence the pointer kept during
    // the loop. qobject_cast passes a null on, so a kind without a scan box leaves this null.
    txm_codeEdit = qobject_cast<QLineEdit*>(scan);
    // The sub-kinds the operator switches: a row of radio buttons under the
    // boxes, the first chosen.
    if (m_bill->kind().subKind.switchable()) {
        auto* choices = new QHBoxLayout;
        for (const bill::SubKind::Choice& choice : m_bill->kind().subKind.choices) {
            auto* r = new QRadioButton(choice.value, Panel1);
            r->setObjectName(choice.button);
            // setChecked() does not send clicked, so marking the current choice here or in
            // refresh() does not switch the sub-kind.
            r->setChecked(choice.value == m_bill->subKind());
            choices->addWidget(r);
            subKindButtons.append(r);
            const QString value = choice.value;
            connect(r, &QRadioButton::clicked, this, [this, value] {
                if (!m_filling)
                    subKindButtonClick(value);
            });
        }
        choices->addStretch();
        // Goes below the lowest box, for boxes in rows 0 to 3 into row 4, and the span of -1
        // stretches it to the last column of the grid.
        m_headerLayout->addLayout(choices, lastRow + 1, 0, 1, -1);
    }
    // A bill always has its number and date, shown or not.
    if (!DateTimePicker1) {
        // The date box, the number box and the find button are used by collect(), refresh() or the
        // wiring without a null test, so a kind that does not show them gets hidden ones.
        DateTimePicker1 = datePicker(Panel1);
        DateTimePicker1->hide();
    }
    if (!CodeEdit) {
        CodeEdit = new QLineEdit(Panel1);
        CodeEdit->hide();
    }
    if (!findBitBtn) {
        findBitBtn = button(QStringLiteral("查找单号"), Panel1);
        findBitBtn->hide();
    }
    m_headerLayout->setColumnStretch(1, 1);
    m_headerLayout->setColumnStretch(3, 2);
    m_headerLayout->setColumnStretch(6, 1);
    outer->addWidget(Panel1);

    m_model = new BillLinesModel(*m_bill, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(m_model);
    DBGrid1->setToolTip(QStringLiteral("双击鼠标左键选择物资名称"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because eventFilter() uses it for the goods
    // picker.
    DBGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    plat::fitColumns(DBGrid1);
    outer->addWidget(DBGrid1, 1);

    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    okBitBtn = button(QStringLiteral("存盘"), this);
    addBitBtn = button(QStringLiteral("增加商品"), this);
    deleteBitBtn = button(QStringLiteral("删除商品"), this);
    writeBitBtn = button(QStringLiteral("编辑商品"), this);
    deleteBitBtn1 = button(QStringLiteral("删除本单"), this);
    appendBitBtn = button(QStringLiteral("增加一张单"), this);
    printBitBtn = button(QStringLiteral("打印"), this);
    refreshBitBtn = button(QStringLiteral("刷新"), this);
    quitBitBtn = button(QStringLiteral("退出"), this);
    firstBitBtn = button(QStringLiteral("第一张单"), this);
    priorSpeedButton = button(QStringLiteral("上一张单"), this);
    nextBitBtn = button(QStringLiteral("下一张单"), this);
    lastBitBtn = button(QStringLiteral("最后一张单"), this);
    seek_cxBitBtn = button(QStringLiteral("查找单据"), this);
    paymentBitBtn = c.paymentForm.isEmpty() ? nullptr : button(c.paymentCaption, this);
    priceBitBtn = button(c.priceCaption, this);
    helpBitBtn = button(QStringLiteral("帮助"), this);
    out_dataBitBtn = button(QStringLiteral("导出数据"), this);
    in_dataBitBtn = button(QStringLiteral("导入数据"), this);
    in_bomBitBtn = button(QStringLiteral("从BOM导入"), this);
    if (c.tally)
        tjBitBtn = button(QStringLiteral("统计"), this);
    // tjBitBtn is passed over for a kind without the tally, and paymentBitBtn in the next loop for
    // one without a payment form. Code that uses these two has to test them for null.
    for (QPushButton* b : {okBitBtn, addBitBtn, deleteBitBtn, writeBitBtn, deleteBitBtn1, appendBitBtn, printBitBtn, refreshBitBtn,
                           tjBitBtn, quitBitBtn})
        if (b)
            row1->addWidget(b);
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, seek_cxBitBtn, paymentBitBtn, priceBitBtn,
                           helpBitBtn, out_dataBitBtn, in_dataBitBtn, in_bomBitBtn})
        if (b)
            row2->addWidget(b);
    for (int i = 0; i < c.moreForms.size(); ++i) {
        QPushButton* b = button(c.moreForms.at(i).caption, this);
        // Counted from the price button so that the forms keep their configured order: with that
        // button at position 6, the first form goes to 7 and the second to 8.
        row2->insertWidget(row2->indexOf(priceBitBtn) + 1 + i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { run([this, i] { m_bill->moreFormClick(i); }); });
        moreFormButtons.append(b);
    }
    m_extraButtons = row2;
    outer->addLayout(row1);
    outer->addLayout(row2);

    PopupMenu1 = new QMenu(this);
    for (const billform::PrintEntry& e : c.prints) {
        const QString form = e.form;
        PopupMenu1->addAction(e.caption, this, [this, form] { print(form); });
        if (c.printButtons) {
            // Each layout a button of its own, beside "打印".
            QPushButton* b = button(e.caption, this);
            // Each button goes directly in front of the print button, so layouts A and B end up as
            // A, B, print, in the order of the configuration.
            row1->insertWidget(row1->indexOf(printBitBtn), b);
            connect(b, &QPushButton::clicked, this, [this, form] { print(form); });
            printButtons.append(b);
        }
    }
    // The buttons a kind does without.
    addBitBtn->setVisible(c.addGoods);
    writeBitBtn->setVisible(!c.lineEditor.isEmpty());
    // The general print button is shown only where there are layouts and they have no buttons of
    // their own. Like the others here it is hidden, not left out, so its pointer can still be used
    // without a test.
    printBitBtn->setVisible(!c.printButtons && !c.prints.isEmpty());
    seek_cxBitBtn->setVisible(!c.queryForm.isEmpty());
    priceBitBtn->setVisible(!c.priceForm.isEmpty());
    helpBitBtn->setVisible(!c.helpForm.isEmpty());
    out_dataBitBtn->setVisible(c.csv);
    in_dataBitBtn->setVisible(c.csv);
    in_bomBitBtn->setVisible(!c.bomPicker.isEmpty());

    auto* footer = new QHBoxLayout;
    // These three labels stay empty until FormActivate() sets them.
    signer = new QLabel(this);
    operator_ = new QLabel(this);
    now_date = new QLabel(this);
    footer->addWidget(new QLabel(QStringLiteral("软件设计："), this));
    footer->addWidget(signer);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("操作员："), this));
    footer->addWidget(operator_);
    footer->addWidget(new QLabel(QStringLiteral("日期："), this));
    footer->addWidget(now_date);
    outer->addLayout(footer);

    // Wiring.
    connect(okBitBtn, &QPushButton::clicked, this, &TbillForm::okBitBtnClick);
    connect(addBitBtn, &QPushButton::clicked, this, &TbillForm::addBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TbillForm::deleteBitBtnClick);
    connect(writeBitBtn, &QPushButton::clicked, this, &TbillForm::writeBitBtnClick);
    connect(deleteBitBtn1, &QPushButton::clicked, this, &TbillForm::deleteBitBtn1Click);
    connect(appendBitBtn, &QPushButton::clicked, this, &TbillForm::appendBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &TbillForm::printBitBtnClick);
    connect(refreshBitBtn, &QPushButton::clicked, this, &TbillForm::refreshBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TbillForm::quitBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &TbillForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TbillForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TbillForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TbillForm::lastBitBtnClick);
    connect(findBitBtn, &QPushButton::clicked, this, &TbillForm::findBitBtnClick);
    connect(seek_cxBitBtn, &QPushButton::clicked, this, &TbillForm::seek_cxBitBtnClick);
    if (paymentBitBtn)
        connect(paymentBitBtn, &QPushButton::clicked, this, &TbillForm::paymentBitBtnClick);
    connect(priceBitBtn, &QPushButton::clicked, this, &TbillForm::priceBitBtnClick);
    connect(helpBitBtn, &QPushButton::clicked, this, &TbillForm::helpBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TbillForm::out_dataBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TbillForm::in_dataBitBtnClick);
    connect(in_bomBitBtn, &QPushButton::clicked, this, &TbillForm::in_bomBitBtnClick);
    if (tjBitBtn)
        connect(tjBitBtn, &QPushButton::clicked, this, &TbillForm::tjBitBtnClick);
    if (partnerBitBtn) {
        connect(partnerBitBtn, &QPushButton::clicked, this, &TbillForm::partnerBitBtnClick);
        connect(partnerEdit, &QLineEdit::returnPressed, this, &TbillForm::partnerBitBtnClick);
    }
    // A double click anywhere on the lines, an empty grid's too, opens the
    // goods picker.
    DBGrid1->viewport()->installEventFilter(this);
    // setDate() in refresh() sends this signal too, and m_filling tells that from a change by the
    // operator. Without the test a refresh could start run() and so another refresh. The
    // department and store boxes are guarded for the same reason.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            DateTimePicker1Change();
    });
    if (departmentBox)
        connect(departmentBox, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                departmentBoxChange();
        });
    if (storeBox)
        connect(storeBox, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                storeBoxChange();
        });
    if (orderBox)
        connect(orderBox, &QComboBox::textActivated, this, [this](const QString& text) {
            // textActivated comes from a choice by the operator, unlike the currentTextChanged
            // used above, so typing in the box does not call the handler for each letter.
            if (!m_filling)
                orderBoxChange(text);
        });
    if (txm_codeEdit)
        connect(txm_codeEdit, &QLineEdit::returnPressed, this, &TbillForm::txm_codeEditReturn);
    // The selection model is created by setModel(), so this must come after it. Setting another
    // model on the grid would lose the connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentRowChanged(); });
    connect(m_model, &BillLinesModel::edited, this, [this] {
        // A cell typed: the totals and the buttons; the grid updates itself.
        m_filling = true;
        // refresh() is not used here: its reload would reset the model while the cell's editor is
        // still open.
        if (QLineEdit* quantity = lineBox(QStringLiteral("all_num")))
            quantity->setText(m_bill->header().text(QStringLiteral("all_num")));
        if (All_MoneyEdit) {
            All_MoneyEdit->setText(m_bill->header().total);
            All_MoneyEdit->setReadOnly(m_bill->header().totalReadOnly);
        }
        showLineSums();
        m_filling = false;
    });
    installEventFilter(this);  // its activation
    // Esc is the "删除商品" button, on the lines only (elsewhere it does
    // nothing), and never without a question: the button's own where it
    // asks, else one here.
    plat::setEscapeAction(this, [this] {
        QWidget* at = QApplication::focusWidget();
        // An open cell editor is a child of the grid, so the focus in it counts as being on the
        // lines.
        const bool inGrid = at && (at == DBGrid1 || DBGrid1->isAncestorOf(at));
        if (!inGrid || !deleteBitBtn->isEnabled())
            return;
        if (m_bill->deleteGoodsAsks() ||
            plat::confirm(QStringLiteral("确定要删除这一行商品吗?"), msg::hintCaption(), plat::Cancel))
            deleteBitBtn->click();
    });
    // Every drop-down of the header fills as the operator enters it.
    for (QWidget* w : std::as_const(m_boxes))
        if (qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    resize(1000, 600);
}

// Frame for the handlers that work on the bill. The inner braces end the step before refresh()
// reads the bill, so whatever the end of the step changes is shown too.
void TbillForm::run(const std::function<void()>& handler)
{
    {
        const billform::BillForm::Step step(*m_bill, [this] { collect(); });
        handler();
    }
    refresh();
}

// The column may be given in any case: "Date1" finds the box stored as "date1". A column without a
// box gives null, and lineBox() and comboBox() also give null for a box of another type.
QWidget* TbillForm::box(const QString& column) const { return m_boxes.value(column.toLower()); }

QLineEdit* TbillForm::lineBox(const QString& column) const { return qobject_cast<QLineEdit*>(box(column)); }

QComboBox* TbillForm::comboBox(const QString& column) const { return qobject_cast<QComboBox*>(box(column)); }

// Copies the boxes into the bill's header, which refresh() later copies back; text that was not
// collected before a refresh is lost. Number and date are read from their own widgets, since these
// exist even when the kind lists no such field.
void TbillForm::collect()
{
    billform::Header& h = m_bill->header();
    h.number = plat::typedNumber(CodeEdit->text());
    h.date = DateTimePicker1->date();
    using Box = bill::HeaderField::Box;
    for (const bill::HeaderField& f : m_bill->fields()) {
        const QString c = f.column.toLower();
        QWidget* w = box(c);
        if (f.box == Box::Partner || f.box == Box::Scan || c == u"code" || c == u"date1")
            continue;  // the partner's name is only shown; the scan stores nothing
        if (auto* d = qobject_cast<QDateEdit*>(w))
            h.setValue(c, d->date());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            h.setValue(c, combo->currentText());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            h.setValue(c, e->text());
    }
    // Runs last and so finds the common fields already in the header.
    collectExtra();
}

// Makes the window match the bill: texts, captions, enabled states and lines. m_filling is a plain
// flag and not a counter, so gridRefresh(), whose selectCurrent() clears it, is called only after
// the filling has ended.
void TbillForm::refresh()
{
    const billform::Header& h = m_bill->header();
    const bool editable = m_bill->editable();
    m_filling = true;
    CodeEdit->setText(h.number);
    DateTimePicker1->setDate(h.date);
    // The captions and the radio buttons follow the sub-kind shown.
    for (const bill::HeaderField& f : m_bill->fields())
        if (QLabel* l = m_labels.value(f.column.toLower()))
            l->setText(f.label);
    for (QRadioButton* r : std::as_const(subKindButtons))
        r->setChecked(r->text() == m_bill->subKind());
    using Box = bill::HeaderField::Box;
    for (const bill::HeaderField& f : m_bill->fields()) {
        const QString c = f.column.toLower();
        QWidget* w = box(c);
        // Left empty on purpose of the order: number and date are already set above, and a scan
        // box has no value in the header to show.
        if (f.box == Box::Scan || c == u"code" || c == u"date1") {
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            const QDate date = h.value(c).toDate();
            // QDateEdit has no empty state, so for a header without a valid date the box keeps the
            // day it had.
            if (date.isValid())
                d->setDate(date);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setEditText(h.text(c));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(h.text(c));
        }
        // A stored bill: the header boxes show, they do not take changes.
        // The number box stays open for "查找单号", the date for the days.
        if (f.box != Box::Partner && c != u"code" && c != u"date1" && c != u"all_money")
            w->setEnabled(editable);
    }
    // The loop above leaves the total enabled. It is locked by read-only instead, so the amount of
    // a stored bill can still be selected and copied.
    if (All_MoneyEdit)
        All_MoneyEdit->setReadOnly(h.totalReadOnly || !editable);
    for (QWidget* w : std::initializer_list<QWidget*>{partnerBitBtn, in_bomBitBtn, in_dataBitBtn})
        if (w)
            w->setEnabled(editable);
    okBitBtn->setEnabled(m_bill->okEnabled());
    addBitBtn->setEnabled(m_bill->addGoodsEnabled());
    deleteBitBtn->setEnabled(m_bill->deleteGoodsEnabled());
    writeBitBtn->setEnabled(m_bill->editGoodsEnabled());
    deleteBitBtn1->setEnabled(m_bill->deleteBillEnabled());
    appendBitBtn->setEnabled(m_bill->appendEnabled());
    // Comes after the common boxes and buttons, so what it sets is not overwritten by them.
    refreshExtra();
    m_filling = false;
    gridRefresh();
}

// Does not collect first: refresh() overwrites the boxes from the header, so a caller with freshly
// typed text in them has to call collect() before.
void TbillForm::All_money11()
{
    m_bill->All_money11();
    refresh();
}

// The lines are reloaded first because both the sums and the search for the current line read the
// model's copy.
void TbillForm::gridRefresh()
{
    m_model->reload();
    showLineSums();
    selectCurrent();
}

// Adds a read-only box under the header that shows the sum of one line column, its label at column
// and the box right after it. It needs the layout made by build(). The box belongs to the panel;
// m_lineSums only refers to it so that later changes of the lines update it.
QLineEdit* TbillForm::addLineSum(const QString& objectName, const QString& caption, const QString& lineColumn, int row, int column)
{
    QWidget* panel = m_headerLayout->parentWidget();
    auto* e = new QLineEdit(panel);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    m_headerLayout->addWidget(new QLabel(caption, panel), row, column);
    m_headerLayout->addWidget(e, row, column + 1);
    m_lineSums.append({e, lineColumn});
    showLineSums();
    return e;
}

// Adds up the model's copy, so it must follow a reload. A blank value counts as 0: 2.5, blank and
// 1.25 give 3.75. Only the finished sum is rounded, not each line.
void TbillForm::showLineSums()
{
    for (const auto& [box, column] : std::as_const(m_lineSums)) {
        double sum = 0;
        for (const billform::Line& l : m_model->lines())
            sum += l.value(column).toDouble();
        box->setText(money::numberText(money::roundHalfEven(sum, 2)));
    }
}

// Moves the grid to the bill's current line. m_filling keeps currentRowChanged() from reporting
// the same line back to the bill.
void TbillForm::selectCurrent()
{
    const int row = m_model->rowOf(m_bill->currentLine());
    m_filling = true;
    if (row >= 0)
        DBGrid1->setCurrentIndex(m_model->index(row, 0));
    m_filling = false;
}

void TbillForm::currentRowChanged()
{
    if (m_filling)
        return;
    // Only a real line is passed on; when the grid has no current row the bill keeps the line it
    // had.
    const QString key = m_model->keyOf(DBGrid1->currentIndex().row());
    if (!key.isEmpty())
        m_bill->setCurrentLine(key);
}

// ---- handlers ---------------------------------------------------------------------------

void TbillForm::FormActivate()
{
    // m_activated keeps showEvent() from running this at each later showing. Clearing both closed
    // flags lets the grid take edits and lets FormClose() do its work again.
    m_activated = true;
    m_closed = false;
    m_model->setClosed(false);
    setWindowTitle(m_bill->config().caption + QStringLiteral("-") + TgrobalsForm::get_software_name());
    signer->setText(TgrobalsForm::get_print_label1());
    now_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    operator_->setText(m_g.get_Operator());
    // The bill has to be prepared before refresh() reads its header and lines.
    m_bill->FormActivate();
    refresh();
}

// Closes the bill once for each activation. The flag is set before the bill is called, so a second
// call arriving meanwhile returns at once.
void TbillForm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_bill->FormClose();
}

// Handlers of this shape only name the bill's method. run() redraws the window afterwards even if
// the bill changed nothing.
void TbillForm::okBitBtnClick()
{
    run([this] { m_bill->okBitBtnClick(); });
}

void TbillForm::addBitBtnClick()
{
    run([this] { m_bill->addBitBtnClick(); });
}

void TbillForm::deleteBitBtnClick()
{
    run([this] {
        // refresh() does not touch a scan box, so its text is cleared here, and only when the bill
        // reports true for the deletion.
        if (m_bill->deleteBitBtnClick() && txm_codeEdit)
            txm_codeEdit->clear();
    });
}

// Works without run(): it collects the boxes itself, makes the grid's row the bill's current line
// and opens the line editor on it. Without collect() the closing refresh() would replace header
// text typed since the last step.
void TbillForm::writeBitBtnClick()
{
    if (!m_bill->editGoodsEnabled() || m_bill->config().lineEditor.isEmpty())
        return;
    collect();
    const QString key = m_model->keyOf(DBGrid1->currentIndex().row());
    if (!key.isEmpty())
        m_bill->setCurrentLine(key);
    // The window passes itself as a QObject pointer under "bill"; the creator in
    // registerBillForm() casts it back. The key and the pointer type must match on both sides.
    if (!plat::forms().showModal(m_bill->config().lineEditor, {{QStringLiteral("bill"), QVariant::fromValue<QObject*>(this)}}))
        menu::notAvailable(m_bill->config().lineEditor);
    refresh();
}

void TbillForm::deleteBitBtn1Click()
{
    run([this] { m_bill->deleteBitBtn1Click(); });
}

void TbillForm::appendBitBtnClick()
{
    run([this] { m_bill->appendBitBtnClick(); });
}

void TbillForm::printBitBtnClick()
{
    // One layout: printed at once.
    const QList<billform::PrintEntry>& prints = m_bill->config().prints;
    if (prints.size() == 1) {
        print(prints.first().form);
        return;
    }
    // Several layouts: the menu opens at the middle of the button, for one of 80 by 24 at the
    // point (40, 12), and its entries call print().
    PopupMenu1->popup(printBitBtn->mapToGlobal(QPoint(printBitBtn->width() / 2, printBitBtn->height() / 2)));
}

void TbillForm::print(const QString& printForm)
{
    run([this, printForm] { m_bill->printBill(printForm); });
}

void TbillForm::refreshBitBtnClick()
{
    run([this] { m_bill->refreshBitBtnClick(); });
}

// Goes through closeEvent(), so this button and the window's own close control end the bill the
// same way.
void TbillForm::quitBitBtnClick() { close(); }

void TbillForm::firstBitBtnClick()
{
    run([this] { m_bill->firstBitBtnClick(); });
}

void TbillForm::priorSpeedButtonClick()
{
    run([this] { m_bill->priorSpeedButtonClick(); });
}

void TbillForm::nextBitBtnClick()
{
    run([this] { m_bill->nextBitBtnClick(); });
}

void TbillForm::lastBitBtnClick()
{
    run([this] { m_bill->lastBitBtnClick(); });
}

void TbillForm::findBitBtnClick()
{
    run([this] { m_bill->findBitBtnClick(); });
}

void TbillForm::seek_cxBitBtnClick()
{
    run([this] { m_bill->seek_cxBitBtnClick(); });
}

void TbillForm::paymentBitBtnClick()
{
    run([this] { m_bill->paymentBitBtnClick(); });
}

void TbillForm::priceBitBtnClick()
{
    run([this] { m_bill->priceBitBtnClick(); });
}

void TbillForm::helpBitBtnClick()
{
    run([this] { m_bill->helpBitBtnClick(); });
}

void TbillForm::out_dataBitBtnClick()
{
    run([this] { m_bill->out_dataBitBtnClick(); });
}

void TbillForm::in_dataBitBtnClick()
{
    run([this] { m_bill->in_dataBitBtnClick(); });
}

void TbillForm::in_bomBitBtnClick()
{
    run([this] { m_bill->in_bomBitBtnClick(); });
}

void TbillForm::tjBitBtnClick()
{
    run([this] { m_bill->tjBitBtnClick(); });
}

void TbillForm::partnerBitBtnClick()
{
    run([this] { m_bill->partnerBitBtnClick(); });
}

// The line under the mouse becomes the current one before the bill handles the double click. In an
// empty grid there is no key, and the bill is still called.
void TbillForm::DBGrid1DblClick()
{
    run([this] {
        const QString key = m_model->keyOf(DBGrid1->currentIndex().row());
        if (!key.isEmpty())
            m_bill->setCurrentLine(key);
        m_bill->DBGrid1DblClick();
    });
}

void TbillForm::DateTimePicker1Change()
{
    run([this] { m_bill->DateTimePicker1Change(); });
}

void TbillForm::subKindButtonClick(const QString& value)
{
    // A click on the choice already in force only redraws the window; the bill is not asked to
    // switch.
    if (value == m_bill->subKind()) {
        refresh();
        return;
    }
    run([this, value] { m_bill->switchSubKind(value); });
}

void TbillForm::departmentBoxChange()
{
    run([this] { m_bill->departmentBoxChange(); });
}

// The list is replaced only when the bill returns true; otherwise the box keeps the entries it
// has.
void TbillForm::departmentBoxEnter()
{
    QStringList items;
    if (departmentBox && m_bill->departmentBoxEnter(&items))
        plat::refillDropDown(departmentBox, items);
}

void TbillForm::name1BoxEnter()
{
    if (name1Box)
        dropDownEnter(QStringLiteral("name1"));
}

void TbillForm::storeBoxEnter()
{
    QStringList items;
    if (storeBox && m_bill->storeBoxEnter(&items))
        plat::refillDropDown(storeBox, items);
}

// Fills any header drop-down that has no handler of its own, and name1 as well. The boxes are
// collected first so that the bill can choose the entries by what the others hold.
void TbillForm::dropDownEnter(const QString& column)
{
    QComboBox* c = comboBox(column);
    if (!c)
        return;
    collect();
    QStringList items;
    if (m_bill->dropDownItems(column, &items)) {
        plat::refillDropDown(c, items);
        return;
    }
    // A handler wants its department first: after "请先选择部门" the
    // operator goes on in the department box.
    const bill::HeaderField* f = bill::findField(m_bill->fields(), column);
    // The focus moves on only for a Staff field that is not quiet, while the department is empty
    // and a department box exists. With a department filled in, a refused list leaves the operator
    // where they are.
    if (!f || f->source != bill::HeaderField::Source::Staff || f->quiet || !m_bill->header().department.isEmpty() || !departmentBox)
        return;
    // Once the click or key that entered the box is done with it.
    QTimer::singleShot(0, this, [this] { focusDepartment(); });
}

// Runs from a timer, so the state is tested again: the window may have closed or the box been
// disabled meanwhile. The request is cleared first and set again only while the window is
// inactive, so it is carried out once.
void TbillForm::focusDepartment()
{
    m_departmentNext = false;
    if (!departmentBox || !departmentBox->isEnabled() || !isVisible())
        return;
    // Right after a message box the window waits for the window system to
    // make it active again, and the focus then goes back where it was.
    if (!isActiveWindow()) {
        // eventFilter() sees this flag at the window's next activation and calls again.
        m_departmentNext = true;
        return;
    }
    departmentBox->setFocus(Qt::OtherFocusReason);
}

// Collects but does not refresh, as the signal comes with each letter typed and a refresh would
// rewrite every box and the grid each time.
void TbillForm::storeBoxChange()
{
    collect();
    m_bill->storeBoxChange();
}

// Asks the bill for the orders to offer, based on the boxes as they stand; on false the old list
// stays. m_filling keeps the order handler still while the entries are exchanged.
void TbillForm::orderBoxEnter()
{
    if (!orderBox)
        return;
    collect();
    QStringList orders;
    if (!m_bill->orderBoxEnter(&orders))
        return;
    m_filling = true;
    plat::refillDropDown(orderBox, orders);
    m_filling = false;
}

void TbillForm::orderBoxChange(const QString& order)
{
    run([this, order] { m_bill->orderBoxChange(order); });
}

// The text is read here and passed as an argument, because collect() leaves scan boxes out. The
// box is cleared after the step, whatever came of the scan.
void TbillForm::txm_codeEditReturn()
{
    if (!txm_codeEdit)
        return;
    const QString text = txm_codeEdit->text();
    run([this, text] { m_bill->txm_codeEditReturn(text); });
    // Ready for the next scan.
    txm_codeEdit->clear();
}

// ---- events ---------------------------------------------------------------------------------

void TbillForm::showEvent(QShowEvent* event)
{
    // Show events also come when a minimised window is restored, so only the first one activates
    // the form.
    QDialog::showEvent(event);
    if (!m_activated)
        FormActivate();
}

void TbillForm::closeEvent(QCloseEvent* event)
{
    // What a cell's editor still holds goes with the bill: as the window
    // hides, the editor loses the focus and the grid no longer takes it.
    m_model->setClosed(true);
    // The bill is closed while the window is still up; the base class then hides the dialog, which
    // ends its modal loop.
    FormClose();
    QDialog::closeEvent(event);
}

bool TbillForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The row under the mouse is the current line, where there is one.
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid())
            DBGrid1->setCurrentIndex(at);
        // Also reached for a double click below the last line; the current line then stays as it
        // was.
        DBGrid1DblClick();
        // The event ends here, so the grid does not handle the same double click as well.
        return true;
    }
    // Delayed through a timer so that the focus is set after the window has given it back to its
    // former widget.
    if (watched == this && event->type() == QEvent::WindowActivate && m_departmentNext)
        QTimer::singleShot(0, this, [this] { focusDepartment(); });
    // The checks and lists of a box run as the operator enters it, not
    // when the focus comes back from a message box or the box's own list.
    if (plat::isUserEntry(event)) {
        // Boxes with a handler of their own are tested before the general branch, which would
        // otherwise take them too. That branch finds the column by searching m_boxes for the
        // widget.
        if (watched == departmentBox)
            departmentBoxEnter();
        else if (watched == name1Box)
            name1BoxEnter();
        else if (storeBox && watched == storeBox)
            storeBoxEnter();
        else if (orderBox && watched == orderBox)
            orderBoxEnter();
        else if (auto* c = qobject_cast<QComboBox*>(watched))
            dropDownEnter(m_boxes.key(c));
    }
    return QDialog::eventFilter(watched, event);
}

// Registers the window of a bill kind and, where it has one, its line editor. make is called for
// each opening, so every window starts with a new form, which is destroyed when the modal call
// returns.
void registerBillForm(const bill::Kind& kind, std::function<std::unique_ptr<TbillForm>()> make)
{
    const billform::Config& config = kind.form;
    plat::forms().add(config.formClass, [make](const QVariantMap&) {
        auto form = make();
        return plat::showModal(form.get());
    });
    if (config.lineEditor.isEmpty())
        return;
    plat::forms().add(config.lineEditor, [](const QVariantMap& args) {
        // The editor works on the bill window already open, not on a new one. A missing argument
        // or an object of another class gives null, and nothing is opened.
        auto* bill = qobject_cast<TbillForm*>(args.value(QStringLiteral("bill")).value<QObject*>());
        if (!bill)
            return 0;
        // The bill window is the editor's parent, but the unique_ptr destroys the editor as soon
        // as it closes; a destroyed child leaves its parent's list, so it is not deleted twice.
        auto editor = std::make_unique<TlineEditorForm>(*bill, bill);
        return plat::showModal(editor.get());
    });
}
