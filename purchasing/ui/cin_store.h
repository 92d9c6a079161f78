#pragma once
// "进仓单": the stock-in bill form.  Goods received from a supplier into one
// warehouse; its save raises that warehouse's stock.  The bill form of
// billform.h on the stock-in configuration.

#include "bills/ui/billform.h"

class TgrobalsForm;

class TinForm : public TbillForm {
    Q_OBJECT
public:
    explicit TinForm(TgrobalsForm& g, QWidget* parent = nullptr);

    // The bill's routines, the window shown again after each.
    void toin(const QString& number);
    void daytoalldbfirst(const QDate& date);
    void in_refresh() { gridRefresh(); }
    bool ok1();
};

// Registers "TinForm" (a new form for each opening) and its line editor
// "Tin_inForm" (shown for the bill form passed as the argument "bill").
void registerStockInForms(TgrobalsForm& g);
