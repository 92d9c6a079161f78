#pragma once
// "领料单": the requisition form.  Goods a department takes out of one
// warehouse; its save lowers that warehouse's stock.  The bill form window
// on the requisition's description (inventory/out_bill.h), with the buttons
// "打印" (A4) and "打印3" (22 × 14 cm).

#include "bills/ui/billform.h"
#include "inventory/out_bill.h"

class TgrobalsForm;

class Toutform : public TbillForm {
    Q_OBJECT
public:
    explicit Toutform(TgrobalsForm& g, QWidget* parent = nullptr);

    inventory::RequisitionBill& requisition();
    void out_refresh() { gridRefresh(); }
};

// Registers "Toutform" and "Tturnform" (a new form for each opening), their
// line editors "Tout_inForm" and "Tturn_inForm", their print forms and the
// requisition journal "Tout_lszForm" with its printed list "Tout_lszprintForm".
void registerRequisitionForms(TgrobalsForm& g);
