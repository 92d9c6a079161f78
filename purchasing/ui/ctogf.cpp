#include "purchasing/ui/ctogf.h"

#include "platform/ui/widgets.h"
#include "purchasing/togf_bill.h"

#include "core/grobals.h"
#include "platform/forms.h"
#include "bills/ui/bill_printout.h"
#include "purchasing/ui/ctogfprint.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <memory>

TtogfForm::TtogfForm(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<togf::TogfBill>(g), parent)
{
    QWidget* panel = CodeEdit->parentWidget();
    in_codeBox = new QComboBox(panel);
    in_codeBox->setObjectName(QStringLiteral("in_codeBox"));
    in_codeBox->setEditable(true);
    in_codeBox->setInsertPolicy(QComboBox::NoInsert);
    gfdmEdit = new QLineEdit(panel);
    gfdmEdit->setObjectName(QStringLiteral("gfdmEdit"));
    headerLayout()->addWidget(new QLabel(QStringLiteral("由进仓单号导入"), panel), 3, 0);
    headerLayout()->addWidget(in_codeBox, 3, 1);
    headerLayout()->addWidget(new QLabel(QStringLiteral("供货商代码"), panel), 4, 0);
    headerLayout()->addWidget(gfdmEdit, 4, 1);

    connect(in_codeBox, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!m_own)
            in_codeBoxChange(text);
    });
    // A typed number counts once it is confirmed, not at each keystroke.
    connect(in_codeBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_own && in_codeBox->currentText() != togf().inCode())
            in_codeBoxChange(in_codeBox->currentText());
    });
    connect(gfdmEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_own)
            gfdmEditChange();
    });
    in_codeBox->installEventFilter(this);
    gfdmEdit->installEventFilter(this);
}

togf::TogfBill& TtogfForm::togf() { return static_cast<togf::TogfBill&>(bill()); }

void TtogfForm::in_codeBoxEnter()
{
    collect();
    QStringList numbers;
    if (!togf().in_codeBoxEnter(&numbers))
        return;
    // The list is the supplier's; the box keeps the number it shows.
    m_own = true;
    plat::refillDropDown(in_codeBox, numbers);
    m_own = false;
}

void TtogfForm::in_codeBoxChange(const QString& number)
{
    collect();
    togf().in_codeBoxChange(number);
    refresh();
}

void TtogfForm::gfdmEditChange()
{
    const QString code = gfdmEdit->text();
    collect();
    if (togf().gfdmEditChange(code))
        refresh();
}

void TtogfForm::refreshExtra()
{
    const bool editable = bill().editable();
    m_own = true;
    const QString in = togf().inCode();
    if (in_codeBox->currentText() != in)
        in_codeBox->setEditText(in);
    m_own = false;
    in_codeBox->setEnabled(editable);
    gfdmEdit->setEnabled(editable);
}

bool TtogfForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the operator's own entry; focus that comes back from a message
    // box, the box's list or another window changes nothing.
    if (event->type() == QEvent::FocusIn && plat::isUserEntry(event)) {
        if (watched == in_codeBox)
            in_codeBoxEnter();
        else if (watched == gfdmEdit)
            gfdmEditEnter();
    }
    return TbillForm::eventFilter(watched, event);
}

void registerPurchaseReturnForms(TgrobalsForm& g)
{
    using togf_print::Format;
    // The print menu: a stored return as stored, a return whose save was
    // refused as the screen shows it.
    billform::hooks(purchasing::purchaseReturn().form.formClass).printBill = [](billform::BillForm& b, const QString& printForm,
                                                                          const QString& number) {
        Format format;
        if (!togf_print::formatOf(printForm, &format))
            return false;
        if (!number.isEmpty())
            return togf_print::printReturn(b.g(), number, format);
        b.All_money11();
        bill::Header h = b.header();
        h.inputName = b.g().get_Operator();
        return togf_print::printReturn(b.g(), b.workTable(), h, format);
    };
    registerBillForm(purchasing::purchaseReturn(), [&g] { return std::make_unique<TtogfForm>(g); });
    bill_print::registerPrintForms(g, purchasing::purchaseReturn(), togf_print::layouts());
}
