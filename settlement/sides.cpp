/*
 * Fills two descriptions, one for paying suppliers and one for receiving from customers, with
 * table names, column names, captions and messages, and hands each out by reference. Each is built
 * on its first call and stays the same object from then on. slip.cpp turns them into bill kinds
 * and tells them apart by the address of receiptSide(), so callers pass these references on and
 * not copies. Some of the texts also work as data: they are written into a new slip's header or
 * compared with what a box holds.
 */
#include "settlement/sides.h"

namespace settlement {

const Side& paymentSide()
{
    // Built inside the call, so another static made from it, such as the kind in paymentSlip(),
    // finds it complete whatever is initialised first.
    static const Side s = [] {
        Side s;
        s.slipTable = QStringLiteral("in_fk");
        s.dateColumn = QStringLiteral("fk_date");
        s.amountColumn = QStringLiteral("fk_money");
        s.billColumn = QStringLiteral("in_code");
        s.billDateColumn = QStringLiteral("in_date");
        s.typeColumn = QStringLiteral("fk_type");
        s.kindColumn = QStringLiteral("fk_lx");
        s.sourceColumn = QStringLiteral("fk_source");
        s.checkColumn = QStringLiteral("fk_check");
        // The same word names the master table here and, in the next field, the column with the
        // party's code; on this side the two are equal but they are used separately.
        s.partnerTable = QStringLiteral("gfdm");
        s.partnerColumn = QStringLiteral("gfdm");
        s.picker = QStringLiteral("TgfdmselForm");
        s.billTable = QStringLiteral("in_name");
        // Stock-in bills have their net amount in all_money, sales bills in wz_money; the line
        // grids in billLinesGrid() differ in the same way.
        s.billAmount = QStringLiteral("all_money");
        s.billLineTable = QStringLiteral("in_all");
        s.returnTable = QStringLiteral("togf_name");
        s.returnLink = QStringLiteral("in_code");
        s.returnAmount = QStringLiteral("all_money");
        s.rightsKey = QStringLiteral("in_fk");
        s.formClass = QStringLiteral("Tin_fkForm");
        // The query button looks up the menu entry that opens this form, so the name must be the
        // one the menu uses.
        s.queryForm = QStringLiteral("Tin_fk_cxForm");
        s.queryRights = QStringLiteral("in_fk_cx");
        // A column of the table base, whose values fill the drop-down of 付款类型. It shares its name
        // with the slip's own fk_type, which holds 付款方式, so the two fields must not be merged.
        s.baseKindColumn = QStringLiteral("fk_type");
        s.workTemplate = QStringLiteral("in_fktemp");
        s.caption = QStringLiteral("进货付款");
        s.slipName = QStringLiteral("进货付款单");
        s.partnerLabel = QStringLiteral("供应商");
        s.departmentLabel = QStringLiteral("付款部门");
        s.numberLabel = QStringLiteral("付款单号");
        s.typeLabel = QStringLiteral("付款方式");
        s.sourceLabel = QStringLiteral("付款来源");
        s.kindLabel = QStringLiteral("付款类型");
        s.amountLabel = QStringLiteral("输入现付金额");
        s.defaultKind = QStringLiteral("应付款");
        // Used as a drop-down item, as the start value of a new slip and as the text
        // keepsSettled() compares with; all three read this field, so the wording can change in
        // this one place.
        s.settledOut = QStringLiteral("不包括已付齐款");
        s.settledIn = QStringLiteral("包括已付齐款");
        s.dueCaption = QStringLiteral("应付金额");
        s.paidCaption = QStringLiteral("已付金额");
        s.openCaption = QStringLiteral("未付金额");
        s.nowCaption = QStringLiteral("现付金额");
        s.linesButton = QStringLiteral("查看进仓单");
        // This text and those for number, kind, type, source and party become the required texts
        // of their boxes in makeKind(), which derives the save checks from them.
        s.departmentEmpty = QStringLiteral("付款部门空，不能存盘");
        s.numberEmpty = QStringLiteral("付款单号空，不能存盘");
        s.kindEmpty = QStringLiteral("付款类型空，不能存盘");
        s.typeEmpty = QStringLiteral("付款方式空，不能存盘");
        s.sourceEmpty = QStringLiteral("付款来源空，不能存盘");
        s.numberShort = QStringLiteral("付款单号长度必须大于4位");
        s.numberTail = QStringLiteral("付款单号最后4位必须为数字");
        s.partnerMissing = QStringLiteral("供方单位空，不能存盘");
        s.numberStored = QStringLiteral("此付款单号已经存在，不能存盘");
        s.amountWrong = QStringLiteral("现付金额错，请重新输入");
        // Serves the form twice, as its noBills and as its notFound text.
        s.noSlips = QStringLiteral("没有进货付款单");
        s.resetAfterSave = true;
        s.printTitle = QStringLiteral("进货付款单");
        s.titlePoints = 15;
        s.partnerPrint = QStringLiteral("供货单位：");
        s.numberPrint = QStringLiteral("付款单号：");
        s.datePrint = QStringLiteral("付款日期：");
        s.billPrint = QStringLiteral("进仓单号");
        s.billDatePrint = QStringLiteral("进仓日期");
        s.duePrint = QStringLiteral("需付金额");
        s.paidPrint = QStringLiteral("已付金额");
        s.openPrint = QStringLiteral("未付金额");
        // Equal to openPrint on this side; the field is separate because the receipt words the two
        // differently.
        s.openPrint14 = QStringLiteral("未付金额");
        s.nowPrint = QStringLiteral("现付金额");
        s.sumPrint = QStringLiteral("现付合计：");
        s.summaryPoints = 10;
        s.printA4 = QStringLiteral("Tin_fkprintForm");
        s.print9 = QStringLiteral("Tin_fkprint9Form");
        s.print14 = QStringLiteral("Tin_fkprint14Form");
        return s;
    }();
    return s;
}

const Side& receiptSide()
{
    // A second object with its own address, which is what slipKind() and billLinesGrid() compare.
    static const Side s = [] {
        Side s;
        s.slipTable = QStringLiteral("show_sk");
        s.dateColumn = QStringLiteral("sk_date");
        s.amountColumn = QStringLiteral("sk_money");
        s.billColumn = QStringLiteral("show_code");
        s.billDateColumn = QStringLiteral("show_date");
        s.typeColumn = QStringLiteral("sk_type");
        s.kindColumn = QStringLiteral("sk_lx");
        s.sourceColumn = QStringLiteral("sk_source");
        s.checkColumn = QStringLiteral("sk_check");
        s.partnerTable = QStringLiteral("xfdm");
        s.partnerColumn = QStringLiteral("xfdm");
        s.picker = QStringLiteral("TxfdmselForm");
        s.billTable = QStringLiteral("show_name");
        // Sales, cash and retail bills keep their total with tax here; a
        // weight bill leaves it empty.
        s.billAmount = QStringLiteral("wz_money");
        s.billLineTable = QStringLiteral("show_all");
        s.returnTable = QStringLiteral("toxf_name");
        s.returnLink = QStringLiteral("show_code");
        // Sales returns keep their amount in all_money although the bills they lower keep theirs
        // in wz_money, so billAmount cannot stand in for it.
        s.returnAmount = QStringLiteral("all_money");
        s.rightsKey = QStringLiteral("show_sk");
        s.formClass = QStringLiteral("Tshow_skForm");
        s.queryForm = QStringLiteral("Tshow_sk_cxForm");
        s.queryRights = QStringLiteral("show_sk_cx");
        // Again a column of base that feeds the kind box, not the slip's sk_type, which holds
        // 收款方式.
        s.baseKindColumn = QStringLiteral("sk_type");
        s.workTemplate = QStringLiteral("show_sktemp");
        s.caption = QStringLiteral("销售收款");
        s.slipName = QStringLiteral("销售收款单");
        s.partnerLabel = QStringLiteral("客户");
        s.departmentLabel = QStringLiteral("收款部门");
        s.numberLabel = QStringLiteral("收款单号");
        s.typeLabel = QStringLiteral("收款方式");
        s.sourceLabel = QStringLiteral("收款来源");
        s.kindLabel = QStringLiteral("收款类型");
        s.amountLabel = QStringLiteral("输入现收金额");
        s.defaultKind = QStringLiteral("应收款");
        s.settledOut = QStringLiteral("不包括已收齐款");
        s.settledIn = QStringLiteral("包括已收齐款");
        s.dueCaption = QStringLiteral("应收金额");
        s.paidCaption = QStringLiteral("已收金额");
        s.openCaption = QStringLiteral("未收金额");
        s.nowCaption = QStringLiteral("现收金额");
        s.linesButton = QStringLiteral("查看销售单");
        s.departmentEmpty = QStringLiteral("收款部门空，不能存盘");
        s.numberEmpty = QStringLiteral("收款单号空，不能存盘");
        s.kindEmpty = QStringLiteral("收款类型空，不能存盘");
        s.typeEmpty = QStringLiteral("收款方式空，不能存盘");
        s.sourceEmpty = QStringLiteral("收款来源空，不能存盘");
        s.numberShort = QStringLiteral("收款单号长度必须大于4位");
        s.numberTail = QStringLiteral("收款单号最后4位必须为数字");
        s.partnerMissing = QStringLiteral("客户单位空，不能存盘");
        s.numberStored = QStringLiteral("此收款单号已经存在，不能存盘");
        s.amountWrong = QStringLiteral("现收金额错，请重新输入");
        s.noSlips = QStringLiteral("没有销售收款单");
        // afterSave() then skips editfirst(), so department, handler and the payment boxes are not
        // put back to their defaults between receipts.
        s.resetAfterSave = false;
        // Set on this side alone; the payment keeps the default false. makeKind() passes it on to
        // the handler box.
        s.quietHandler = true;
        s.printTitle = QStringLiteral("销售收款单");
        s.titlePoints = 12;
        s.partnerPrint = QStringLiteral("客户名称：");
        s.numberPrint = QStringLiteral("收款单号：");
        s.datePrint = QStringLiteral("收款日期：");
        s.billPrint = QStringLiteral("销售单号");
        s.billDatePrint = QStringLiteral("销售日期");
        s.duePrint = QStringLiteral("应收金额");
        s.paidPrint = QStringLiteral("已收金额");
        s.openPrint = QStringLiteral("未收实洋");
        s.openPrint14 = QStringLiteral("未收金额");
        s.nowPrint = QStringLiteral("现收金额");
        s.sumPrint = QStringLiteral("现收金额合计：");
        s.summaryPoints = 9;
        s.printA4 = QStringLiteral("Tshow_skprintForm");
        s.print9 = QStringLiteral("Tshow_skprint9Form");
        s.print14 = QStringLiteral("Tshow_skprint14Form");
        return s;
    }();
    return s;
}

}  // namespace settlement
