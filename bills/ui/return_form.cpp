/*
 * Adds a source number box and a partner code box to the bill window and passes what the operator
 * enters to the ReturnBill. Signals and focus events lead to the enter and change methods, which
 * call the bill; refreshExtra brings the bill's source number and editable state back to the
 * boxes. m_own is set while code fills the source box, so that its signals are not taken for the
 * operator's.
 */
#include "bills/ui/return_form.h"

#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TreturnForm::TreturnForm(TgrobalsForm& g, std::unique_ptr<billform::ReturnBill> bill, const Boxes& boxes, QWidget* parent)
    : TbillForm(g, std::move(bill), parent)
{
    QWidget* panel = CodeEdit->parentWidget();
    sourceBox = new QComboBox(panel);
    sourceBox->setObjectName(boxes.sourceName);
    sourceBox->setEditable(true);
    // A typed number is not added to the list, which holds the numbers the bill supplied.
    sourceBox->setInsertPolicy(QComboBox::NoInsert);
    partnerCodeEdit = new QLineEdit(panel);
    partnerCodeEdit->setObjectName(boxes.partnerName);
    headerLayout()->addWidget(new QLabel(boxes.sourceCaption, panel), 3, 0);
    headerLayout()->addWidget(sourceBox, 3, 1);
    headerLayout()->addWidget(new QLabel(boxes.partnerCaption, panel), 4, 0);
    headerLayout()->addWidget(partnerCodeEdit, 4, 1);

    connect(sourceBox, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!m_own)
            sourceBoxChange(text);
    });
    // A typed number counts once it is confirmed, not at each keystroke.
    connect(sourceBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Editing also finishes when the box is left unchanged; comparing with the bill's number
        // keeps that from running the change again.
        if (!m_own && sourceBox->currentText() != returnBill().sourceCode())
            sourceBoxChange(sourceBox->currentText());
    });
    connect(partnerCodeEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_own)
            partnerCodeChange();
    });
    sourceBox->installEventFilter(this);
    partnerCodeEdit->installEventFilter(this);
}

// The cast is unchecked; it holds because the constructor accepts nothing but a ReturnBill.
billform::ReturnBill& TreturnForm::returnBill() { return static_cast<billform::ReturnBill&>(bill()); }

void TreturnForm::sourceBoxEnter()
{
    collect();
    QStringList numbers;
    // On false the box keeps its previous list.
    if (!returnBill().sourceBoxEnter(&numbers))
        return;
    // The list is the partner's; the box keeps the number it shows.
    m_own = true;
    plat::refillDropDown(sourceBox, numbers);
    m_own = false;
}

void TreturnForm::sourceBoxChange(const QString& number)
{
    run([this, number] { returnBill().sourceBoxChange(number); });
}

void TreturnForm::partnerCodeChange()
{
    const QString code = partnerCodeEdit->text();
    collect();
    if (returnBill().partnerCodeChange(code))
        refresh();
}

void TreturnForm::refreshExtra()
{
    const bool editable = bill().editable();
    m_own = true;
    const QString source = returnBill().sourceCode();
    // Set only when it differs, since setting the text moves the cursor and drops a selection.
    if (sourceBox->currentText() != source)
        sourceBox->setEditText(source);
    m_own = false;
    sourceBox->setEnabled(editable);
    partnerCodeEdit->setEnabled(editable);
}

bool TreturnForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the operator's own entry; focus that comes back from a message
    // box, the box's list or another window changes nothing.
    if (event->type() == QEvent::FocusIn && plat::isUserEntry(event)) {
        if (watched == sourceBox)
            sourceBoxEnter();
        else if (watched == partnerCodeEdit)
            partnerCodeChange();
    }
    return TbillForm::eventFilter(watched, event);
}
