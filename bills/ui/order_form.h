#pragma once
// The window of an order (billform::OrderBill): the bill form's window with
// the order's two boxes of its own, the order status (a list from the
// option list, or typed) and the delivery date, at the places the kind's
// window gives.

#include "bills/order_bill.h"
#include "bills/ui/billform.h"

class QComboBox;
class QDateEdit;
class TgrobalsForm;

class TorderForm : public TbillForm {
    Q_OBJECT
public:
    // Where the two boxes sit in the header's grid: the caption at (row,
    // column), the box right of it.
    struct Place {
        int row = 0;
        int column = 0;
    };
    TorderForm(TgrobalsForm& g, std::unique_ptr<billform::OrderBill> bill, const QString& statusCaption, Place status,
               Place delivery, QWidget* parent = nullptr);

    billform::OrderBill& order();

    QDateEdit* jhDateTimePicker;  // 交货日期
    QComboBox* statusBox;         // the order status

    // Entering the status box: emptied, and the order statuses to choose from.
    void statusBoxEnter();

protected:
    void collectExtra() override;
    void refreshExtra() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
