/*
 * Shows one bill line as a grid of text boxes and keeps them in step with a billform::LineEditor,
 * which does the calculating. An edit takes one path: collect() copies the boxes into the editor,
 * the editor's routine runs, and refresh() writes the results back. m_filling is set while the
 * code itself fills boxes and radio buttons, so that those changes are not taken for the
 * operator's. The bill form's own grid is read again only after a save.
 */
#include "bills/ui/line_editor_form.h"

#include "bills/ui/billform.h"
#include "platform/ui/qtdialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Keeps a reference to the bill form and builds the editor on its bill, so the form must outlive
// this window.
TlineEditorForm::TlineEditorForm(TbillForm& bill, QWidget* parent) : QDialog(parent), m_form(bill), m_editor(bill.bill())
{
    setWindowTitle(QStringLiteral("编辑"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Matched by position to LineEditor::columns(): a column added or moved there needs its
    // caption at the same index here.
    const QStringList labels = {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"),
                                QStringLiteral("计量单位"), QStringLiteral("货位"),     QStringLiteral("数量"),
                                QStringLiteral("单价"),     QStringLiteral("折扣(%)"),  QStringLiteral("金额"),
                                QStringLiteral("税率"),
                                QStringLiteral("税款"),     QStringLiteral("小计"),     QStringLiteral("备注")};
    // The kind's boxes show (a bill whose amount includes the tax has no
    // tax or total box, a bill without prices no price or money boxes).
    const QStringList shown = bill::editorBoxes(bill.bill().kind());
    for (int i = 0; i < billform::LineEditor::columns().size(); ++i) {
        auto* e = new QLineEdit(this);
        m_boxes.append(e);
        auto* l = new QLabel(labels[i], this);
        // Two caption and box pairs to a row: i = 5 gives row 2, caption in column 2 and box in
        // column 3.
        grid->addWidget(l, i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
        // A box the kind lacks is hidden but still made, so the named pointers below and the loops
        // over m_boxes work for every kind.
        if (!shown.contains(billform::LineEditor::columns()[i])) {
            l->hide();
            e->hide();
        }
    }
    wz_codeEdit = box(QStringLiteral("wz_code"));
    wz_nameEdit = box(QStringLiteral("wz_name"));
    wz_typeEdit = box(QStringLiteral("wz_type"));
    wz_unitEdit = box(QStringLiteral("wz_unit"));
    hw_codeEdit = box(QStringLiteral("hw_code"));
    wz_numEdit = box(QStringLiteral("wz_num"));
    wz_priceEdit = box(QStringLiteral("wz_price"));
    rateEdit = box(QStringLiteral("rate"));
    tax_rateEdit = box(QStringLiteral("tax_rate"));
    wz_moneyEdit = box(QStringLiteral("wz_money"));
    tax_moneyEdit = box(QStringLiteral("tax_money"));
    all_moneyEdit = box(QStringLiteral("all_money"));
    remarkEdit = box(QStringLiteral("remark"));
    wz_codeEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Shown, not typed: filled by the goods lookups and the money rules.
    for (QLineEdit* e : {wz_nameEdit, wz_typeEdit, wz_unitEdit, hw_codeEdit})
        e->setEnabled(false);
    // wz_moneyEdit only starts read-only, as refresh() sets it again from the mode; the tax and
    // total boxes stay so.
    for (QLineEdit* e : {wz_moneyEdit, tax_moneyEdit, all_moneyEdit})
        e->setReadOnly(true);
    outer->addLayout(grid);
    if (shown.contains(QStringLiteral("rate"))) {
        auto* modes = new QHBoxLayout;
        using Mode = billform::LineEditor::Mode;
        auto mode = [&](const QString& caption, Mode m) {
            auto* b = new QRadioButton(caption, this);
            modes->addWidget(b);
            // A mode change toggles two buttons, the old one off and the new one on, and only the
            // second may act. m is captured by value because the slot runs long after the
            // constructor's locals are gone.
            connect(b, &QRadioButton::toggled, this, [this, m](bool on) {
                if (!on || m_filling)
                    return;
                // The boxes go in before the mode changes, so that the editor switches with the
                // text now on the screen.
                collect();
                m_editor.setMode(m);
                refresh();
            });
            return b;
        };
        rate_wz_moneyRadioButton = mode(QStringLiteral("折扣算金额"), Mode::DiscountToAmount);
        wz_money_rateRadioButton = mode(QStringLiteral("金额算折扣"), Mode::AmountToDiscount);
        if (bill.bill().config().editorPriceMode)
            wz_money_priceRadioButton = mode(QStringLiteral("金额算单价"), Mode::AmountToPrice);
        outer->addLayout(modes);
    }

    auto* buttons = new QHBoxLayout;
    auto make = [&](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a box could
        // then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    seek_cxBitBtn = make(QStringLiteral("查找"));
    okBitBtn = make(QStringLiteral("存盘"));
    addBitBtn = make(QStringLiteral("增加"));
    deleteBitBtn = make(QStringLiteral("取消"));
    quitBitBtn = make(QStringLiteral("退出"));
    outer->addLayout(buttons);

    connect(seek_cxBitBtn, &QPushButton::clicked, this, &TlineEditorForm::seek_cxBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TlineEditorForm::okBitBtnClick);
    connect(addBitBtn, &QPushButton::clicked, this, &TlineEditorForm::addBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TlineEditorForm::deleteBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    plat::setEscapeButton(this, deleteBitBtn);
    // textEdited comes from typing and not from setText(), so what refresh() writes starts no
    // handler here.
    auto onEdit = [this](QLineEdit* e, void (TlineEditorForm::*handler)()) {
        connect(e, &QLineEdit::textEdited, this, [this, handler] {
            if (!m_filling)
                (this->*handler)();
        });
    };
    onEdit(wz_codeEdit, &TlineEditorForm::wz_codeEditChange);
    onEdit(wz_numEdit, &TlineEditorForm::wz_numEditChange);
    onEdit(wz_priceEdit, &TlineEditorForm::wz_priceEditChange);
    onEdit(tax_rateEdit, &TlineEditorForm::tax_rateEditChange);
    onEdit(rateEdit, &TlineEditorForm::rateEditChange);
    onEdit(wz_moneyEdit, &TlineEditorForm::wz_moneyEditChange);
    onEdit(remarkEdit, &TlineEditorForm::remarkEditChange);
    for (QLineEdit* e : {wz_codeEdit, wz_numEdit, wz_priceEdit, rateEdit, tax_rateEdit, remarkEdit})
        e->installEventFilter(this);
}

// An unknown column gives index -1, for which QList::value() returns nullptr. The constructor uses
// the results unchecked, so its names must all be in columns().
QLineEdit* TlineEditorForm::box(const QString& column) const
{
    return m_boxes.value(int(billform::LineEditor::columns().indexOf(column)));
}

// Hands over hidden and read-only boxes too, so the editor works from all the window holds and not
// just the box typed in.
void TlineEditorForm::collect()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_editor.setBox(billform::LineEditor::columns()[i], m_boxes[i]->text());
}

void TlineEditorForm::refresh()
{
    // Must be set before the radio buttons are touched: setChecked() emits toggled, which would
    // otherwise run collect() and setMode() in the middle of this refresh.
    m_filling = true;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QString text = m_editor.box(billform::LineEditor::columns()[i]);
        // setText() moves the cursor to the end, so a box whose text is unchanged is left alone
        // and the operator can go on typing in its middle.
        if (m_boxes[i]->text() != text)
            m_boxes[i]->setText(text);
    }
    // The mode decides which of amount, discount and price is typed.
    for (QLineEdit* e : {wz_priceEdit, rateEdit, wz_moneyEdit})
        e->setReadOnly(m_editor.readOnly(billform::LineEditor::columns()[int(m_boxes.indexOf(e))]));
    if (rate_wz_moneyRadioButton) {
        using Mode = billform::LineEditor::Mode;
        // Radio buttons under one parent exclude each other, so checking the mode's button also
        // clears the former one.
        rate_wz_moneyRadioButton->setChecked(m_editor.mode() == Mode::DiscountToAmount);
        wz_money_rateRadioButton->setChecked(m_editor.mode() == Mode::AmountToDiscount);
        if (wz_money_priceRadioButton)
            wz_money_priceRadioButton->setChecked(m_editor.mode() == Mode::AmountToPrice);
    }
    m_filling = false;
}

// setText() does not emit textEdited, so the box's handler is called by hand. A box without a
// handler, such as wz_nameEdit, just takes the text.
void TlineEditorForm::typeInto(QLineEdit* e, const QString& text)
{
    m_filling = true;
    e->setText(text);
    m_filling = false;
    if (e == wz_codeEdit)
        wz_codeEditChange();
    else if (e == wz_numEdit)
        wz_numEditChange();
    else if (e == wz_priceEdit)
        wz_priceEditChange();
    else if (e == tax_rateEdit)
        tax_rateEditChange();
    else if (e == rateEdit)
        rateEditChange();
    else if (e == wz_moneyEdit)
        wz_moneyEditChange();
    else if (e == remarkEdit)
        remarkEditChange();
}

void TlineEditorForm::act(const std::function<void()>& handler)
{
    // Each click or box of the editor is one action of the bill form: a
    // connection lost before it is made again, with the bill's lines, and
    // one lost during it leaves the bill as it was, told once.
    const billform::BillForm::Step step(m_form.bill());
    // The step is a named local so that it lasts through the whole handler; callers refresh the
    // boxes after it has ended.
    handler();
}

void TlineEditorForm::FormActivate()
{
    // Without collect(), so text left in the boxes is not carried into the editor when the window
    // is shown.
    act([this] { m_editor.FormActivate(); });
    refresh();
}

// The common path of the number boxes. As collect() sends them all, the column tells the editor
// which one was just typed: "wz_num" for the quantity.
void TlineEditorForm::numberChange(const QString& column)
{
    act([&] {
        collect();
        m_editor.numberEditChange(column);
    });
    refresh();
}

void TlineEditorForm::wz_codeEditChange()
{
    act([this] {
        collect();
        m_editor.wz_codeEditChange();
    });
    refresh();
}

void TlineEditorForm::wz_numEditChange() { numberChange(QStringLiteral("wz_num")); }

void TlineEditorForm::wz_priceEditChange() { numberChange(QStringLiteral("wz_price")); }

void TlineEditorForm::tax_rateEditChange() { numberChange(QStringLiteral("tax_rate")); }

void TlineEditorForm::rateEditChange() { numberChange(QStringLiteral("rate")); }

void TlineEditorForm::wz_moneyEditChange()
{
    // In 折扣算金额 the amount only shows.
    if (m_editor.mode() == billform::LineEditor::Mode::DiscountToAmount)
        return;
    // The test above is needed besides the read-only mark, because typeInto() can set the box in
    // any mode.
    numberChange(QStringLiteral("wz_money"));
}

// Runs outside act() and without refresh(), so no other box changes while the remark is typed.
void TlineEditorForm::remarkEditChange()
{
    collect();
    m_editor.remarkEditChange();
}

void TlineEditorForm::seek_cxBitBtnClick()
{
    act([this] {
        collect();
        m_editor.seek_cxBitBtnClick();
    });
    refresh();
}

void TlineEditorForm::okBitBtnClick()
{
    bool saved = false;
    act([&] {
        collect();
        saved = m_editor.okBitBtnClick();
    });
    // saved stays false unless the editor reports success, and the grid then keeps its lines. The
    // focus moves to "增加" in either case.
    if (saved)
        m_form.gridRefresh();
    refresh();
    addBitBtn->setFocus();
}

void TlineEditorForm::addBitBtnClick()
{
    // No collect() first: typed text that has not reached the editor is overwritten by refresh().
    m_editor.addBitBtnClick();
    refresh();
    wz_codeEdit->setFocus();
}

void TlineEditorForm::deleteBitBtnClick()
{
    // As with "增加", the boxes are not collected; refresh() shows what the editor holds after the
    // cancel.
    m_editor.deleteBitBtnClick();
    refresh();
}

void TlineEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TlineEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    const bool back = key == Qt::Key_Up;
    if (!forward && !back)
        return QDialog::eventFilter(watched, event);
    // Enter or Down to the next box, Up to the previous; a number box tests
    // its text again on Enter.
    QList<QWidget*> order = {wz_codeEdit, wz_numEdit, wz_priceEdit, rateEdit, tax_rateEdit, remarkEdit, okBitBtn};
    // isHidden() is true only for boxes hidden explicitly, so the kind's missing ones drop out.
    // Without price and discount, Enter in wz_numEdit (index 1) leads to tax_rateEdit (index 2).
    order.removeIf([](QWidget* w) { return w->isHidden(); });
    const int at = int(order.indexOf(static_cast<QWidget*>(watched)));
    if (at < 0)
        return QDialog::eventFilter(watched, event);
    // Down moves on without this second run, and the code and remark boxes have none on Enter
    // either.
    if (forward && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (watched == wz_numEdit)
            wz_numEditChange();
        else if (watched == wz_priceEdit)
            wz_priceEditChange();
        else if (watched == tax_rateEdit)
            tax_rateEditChange();
        else if (watched == rateEdit)
            rateEditChange();
    }
    if (forward && at + 1 < order.size())
        order[at + 1]->setFocus();
    else if (back && at > 0)
        order[at - 1]->setFocus();
    // The key is used up even where there is nowhere to go, as with Up in the first box, so
    // neither the box nor the dialog acts on it.
    return true;
}
