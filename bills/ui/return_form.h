#pragma once
// The window of a return bill (bills/return_bill.h): the bill form window
// with two header boxes of the return's own, the import box (the partner's
// source bills as its list) and the partner-code box.

#include "bills/return_bill.h"
#include "bills/ui/billform.h"

class QComboBox;
class QLineEdit;
class TgrobalsForm;

class TreturnForm : public TbillForm {
    Q_OBJECT
public:
    // The captions and object names of the import box and the partner-code
    // box, which go under the header's first boxes.
    struct Boxes {
        QString sourceCaption;   // the import box: "由" + the source bill's number + "导入"
        QString sourceName;      // its object name
        QString partnerCaption;  // the partner-code box
        QString partnerName;     // its object name
    };
    TreturnForm(TgrobalsForm& g, std::unique_ptr<billform::ReturnBill> bill, const Boxes& boxes, QWidget* parent = nullptr);

    billform::ReturnBill& returnBill();

    QComboBox* sourceBox;      // the import box
    QLineEdit* partnerCodeEdit;  // the partner-code box

    // Entering the import box: the partner's source numbers as its list.
    void sourceBoxEnter();
    // A source number chosen from the list, or typed and confirmed (Enter,
    // or leaving the box with a changed text).
    void sourceBoxChange(const QString& number);
    // The partner-code box changed or was entered.
    void partnerCodeChange();

protected:
    void refreshExtra() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_own = false;  // our boxes are being filled
};
