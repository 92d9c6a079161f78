#pragma once
// The two sides money is settled on: paying suppliers against their
// stock-in bills (进仓付款单, rows of in_fk) and receiving from customers
// against their sales bills (销售收款单, rows of show_sk).  One description
// per side names its tables, columns, party, picker, captions and messages;
// the slips, their open items and the ledgers read it.

#include <QString>

namespace settlement {

struct Side {
    // The slip's rows: one table, one row per bill settled.
    QString slipTable;     // "in_fk"
    QString dateColumn;    // "fk_date": the slip's date
    QString amountColumn;  // "fk_money": the amount settled now
    QString billColumn;    // "in_code": the bill settled
    QString billDateColumn;  // "in_date"
    QString typeColumn;    // "fk_type": 付款方式
    QString kindColumn;    // "fk_lx": 付款类型
    QString sourceColumn;  // "fk_source": 付款来源
    QString checkColumn;   // "fk_check": 支票号

    // The party.
    QString partnerTable;   // "gfdm"
    QString partnerColumn;  // "gfdm": its code on bills, returns and slips
    QString picker;         // "TgfdmselForm"

    // The bills settled and the returns that lower them.
    QString billTable;        // "in_name"
    QString billAmount;       // "all_money": the bill's net amount
    QString billLineTable;    // "in_all"
    QString returnTable;      // "togf_name"
    QString returnLink;       // "in_code": the bill a return names
    QString returnAmount;     // "all_money"

    // Forms, rights and the kind list's base (BASE) column of 付款类型.
    QString rightsKey;     // "in_fk"
    QString formClass;     // "Tin_fkForm"
    QString queryForm;     // "Tin_fk_cxForm"
    QString queryRights;   // "in_fk_cx"
    QString baseKindColumn;  // "fk_type" of BASE
    QString workTemplate;  // "in_fktemp"

    // Captions.
    QString caption;         // "进货付款"
    QString slipName;        // "进货付款单"
    QString partnerLabel;    // "供应商"
    QString departmentLabel; // "付款部门"
    QString numberLabel;     // "付款单号"
    QString typeLabel;       // "付款方式"
    QString sourceLabel;     // "付款来源"
    QString kindLabel;       // "付款类型"
    QString amountLabel;     // "输入现付金额"
    QString defaultKind;     // "应付款"
    QString settledOut;      // "不包括已付齐款"
    QString settledIn;       // "包括已付齐款"
    QString dueCaption;      // "应付金额"
    QString paidCaption;     // "已付金额"
    QString openCaption;     // "未付金额"
    QString nowCaption;      // "现付金额"
    QString linesButton;     // "查看进仓单"

    // Messages.
    QString departmentEmpty;  // "付款部门空，不能存盘"
    QString numberEmpty;      // "付款单号空，不能存盘"
    QString kindEmpty;        // "付款类型空，不能存盘"
    QString typeEmpty;        // "付款方式空，不能存盘"
    QString sourceEmpty;      // "付款来源空，不能存盘"
    QString numberShort;      // "付款单号长度必须大于4位"
    QString numberTail;       // "付款单号最后4位必须为数字"
    QString partnerMissing;  // "供方单位空，不能存盘"
    QString numberStored;    // "此付款单号已经存在，不能存盘"
    QString amountWrong;     // "现付金额错，请重新输入"
    QString noSlips;         // "没有进货付款单"
    // After a save the header goes back to its defaults (the payment) or
    // keeps what it holds for the next slip (the receipt).
    bool resetAfterSave = true;
    // The handler box without a department: "请先选择部门" (the payment) or
    // nothing at all (the receipt).
    bool quietHandler = false;

    // Printouts.
    QString printTitle;      // "进货付款单" after the company's name
    double titlePoints = 15;
    QString partnerPrint;    // "供货单位："
    QString numberPrint;     // "付款单号："
    QString datePrint;       // "付款日期："
    QString billPrint;       // "进仓单号"
    QString billDatePrint;   // "进仓日期"
    QString duePrint;        // "需付金额"
    QString paidPrint;       // "已付金额"
    QString openPrint;       // "未付金额"
    QString openPrint14;     // the 24x14 layout's caption of the open amount
    QString nowPrint;        // "现付金额"
    QString sumPrint;        // "现付合计："
    double summaryPoints = 10;
    QString printA4;         // "Tin_fkprintForm"
    QString print9;          // "Tin_fkprint9Form"
    QString print14;         // "Tin_fkprint14Form"
};

// 进仓付款单: suppliers, stock-in bills, purchase returns, in_fk.
const Side& paymentSide();
// 销售收款单: customers, sales bills, sales returns, show_sk.
const Side& receiptSide();

}  // namespace settlement
