#pragma once
// The line editor of a bill form ("编辑商品"), without a window: one line in
// plain boxes, its goods looked up from the goods master or the goods picker,
// its money computed as the operator types, and "存盘" writing the boxes into
// the bill form's working table.
//
// The editor works on a target line.  Opened on a line of the bill, it edits
// that line in place; after "增加" (or opened on no line) "存盘" adds a line.
// Either way "存盘" refuses a goods the goods master does not know and a
// goods another line of the bill holds, writing nothing; a line that keeps
// its own goods is written, whatever other lines hold.  A "存盘" that writes
// nothing leaves the line the editor writes into as it was.
//
// The boxes show the goods of the code box, or that goods is still to be
// looked up: a lookup cut short by a lost connection (or of a code the
// goods master did not know then) is made again by the next action that
// needs it, a number typed or "存盘", so that no line is written without
// the name and price of its goods.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct Lookup;

namespace billform {

class BillForm;

class LineEditor {
public:
    explicit LineEditor(BillForm& bill);

    BillForm& bill() { return m_bill; }

    // The boxes by the line column they show: wz_code, wz_name, wz_type,
    // wz_unit, hw_code, wz_num, wz_price, rate (the discount, for kinds
    // with one), wz_money, tax_rate, tax_money, all_money, remark.
    static const QStringList& columns();
    QString box(const QString& column) const { return m_boxes.value(column); }
    // Sets a box without its reactions (the window calls the reaction).
    void setBox(const QString& column, const QString& text) { m_boxes[column] = text; }

    // The line the editor writes into (empty: a new line), and whether it
    // adds (a goods already on the bill is refused).
    QString target() const { return m_target; }
    bool adding() const { return m_adding; }

    // How a discounted line's money is worked out: the amount from the
    // discount (折扣算金额), the discount from the amount (金额算折扣), or the
    // price from the amount (金额算单价).  Each mode sets which of amount,
    // discount and price is typed and which follows.
    enum class Mode { DiscountToAmount, AmountToDiscount, AmountToPrice };
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Whether a box only shows what the editor works out.
    bool readOnly(const QString& column) const;

    // Opening: empty boxes in 折扣算金额, then the bill form's current line.
    void FormActivate();
    // Empties the boxes; numbers to "0".
    void first();
    // The goods code box changed: name, 规格, unit, location,
    // price and tax rate of the goods master, when it knows the code.
    void wz_codeEditChange();
    // Quantity, price, discount, amount or tax rate changed: a goods still
    // to be looked up (lookUpDue), then the money again; a text that is not
    // a number is answered with "请输入数字", a number out of range with
    // "数值超出范围" (false).
    bool numberEditChange(const QString& column);
    // The remark is longer than 30 GBK bytes: "备注不能超过30个字符或15个字".
    bool remarkEditChange();
    // "查找": the goods picker; the last goods chosen fills the boxes.
    void seek_cxBitBtnClick();
    // Money of the boxes: amount and tax to the cent, the total unrounded;
    // for a bill whose amounts include the tax, that one amount to the cent.
    // A discounted line by the mode: the amount R(n x p x r) / 100, or the
    // discount R(m / (p x n) x 10000) / 100, or the price
    // R(m x 100 / (r x n) x 10000) / 10000 (0 where the divisor is 0); the
    // tax from the amount.
    void cacu1();
    // "存盘": the boxes into the target line (or a new line).  False when
    // nothing was written: a number box that is not a number ("请输入数字")
    // or a number out of range ("数值超出范围"), unknown goods
    // ("商品代码..不存在,不能存盘"), goods of another line ("商品重复,不能存盘").
    // A goods still to be looked up fills the boxes first, as lookUpDue()
    // does; a line without a name gets its goods' name, 规格, unit and
    // location.
    bool okBitBtnClick();
    // "增加": the next "存盘" adds a line.
    void addBitBtnClick();
    // "取消": empties the boxes.
    void deleteBitBtnClick() { first(); }

private:
    bool inserttoin();
    bool discounted() const;
    // Looks the goods of the code box up again when it is still to be (its
    // lookup was cut short, or did not find it): found, it fills the boxes
    // as a new code does, but a price, tax rate or discount the operator
    // typed since the code stays as typed.  A lookup that fails leaves the
    // goods due.
    void lookUpDue();
    // A lookup of the code box's goods into the boxes; one that found
    // nothing or failed leaves them, the goods due.
    void take(const Lookup& goods);
    // Name, 规格, unit and location of a goods found.
    void describe(const Lookup& goods);

    BillForm& m_bill;
    Mode m_mode = Mode::DiscountToAmount;
    QMap<QString, QString> m_boxes;
    QString m_target;
    bool m_adding = true;
    // The goods of the code box is due: the boxes as they were when that
    // code was typed or chosen (what the operator types after it stays).
    std::optional<QMap<QString, QString>> m_due;
};

}  // namespace billform
