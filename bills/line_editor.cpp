#include "bills/line_editor.h"

#include "platform/text.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/hand_back.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/sqldb.h"
#include "bills/billform.h"

#include <cmath>

namespace billform {

namespace {

const QStringList kNumbers = {QStringLiteral("wz_num"),   QStringLiteral("wz_price"),  QStringLiteral("rate"),
                              QStringLiteral("wz_money"), QStringLiteral("tax_rate"),  QStringLiteral("tax_money"),
                              QStringLiteral("all_money")};
const QString kRate = QStringLiteral("rate");

// A box as a number: empty, not a number or not finite counts as 0.  (A
// box the editor fills, the amount, may hold more than is typed.)
double value(const QString& text)
{
    if (!money::numberSyntax(text))
        return 0.0;
    const double v = text.trimmed().toDouble();
    return std::isfinite(v) ? v : 0.0;
}

// A box that holds no usable number is told ("请输入数字", "数值超出范围");
// an empty box is 0.
bool usable(const QString& text) { return msg::typedNumber(text, QStringLiteral("请输入数字")); }

}  // namespace

LineEditor::LineEditor(BillForm& bill) : m_bill(bill) { first(); }

const QStringList& LineEditor::columns()
{
    static const QStringList c = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),   QStringLiteral("wz_type"),
                                  QStringLiteral("wz_unit"),  QStringLiteral("hw_code"),   QStringLiteral("wz_num"),
                                  QStringLiteral("wz_price"), QStringLiteral("rate"),      QStringLiteral("wz_money"),
                                  QStringLiteral("tax_rate"),
                                  QStringLiteral("tax_money"), QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

void LineEditor::first()
{
    for (const QString& c : columns())
        m_boxes[c] = kNumbers.contains(c) ? QStringLiteral("0") : QString();
    m_boxes[kRate] = QStringLiteral("100");
    m_due.reset();
}

bool LineEditor::discounted() const { return !m_bill.config().goodsDiscountColumn.isEmpty(); }

void LineEditor::setMode(Mode mode) { m_mode = mode; }

bool LineEditor::readOnly(const QString& column) const
{
    if (column == u"tax_money" || column == u"all_money")
        return true;
    if (column == u"wz_money")
        return !discounted() || m_mode == Mode::DiscountToAmount;
    if (column == kRate)
        return m_mode == Mode::AmountToDiscount;
    if (column == u"wz_price")
        return m_mode == Mode::AmountToPrice;
    return false;
}

void LineEditor::FormActivate()
{
    first();
    m_mode = Mode::DiscountToAmount;
    m_target.clear();
    m_adding = true;
    const QString current = m_bill.currentLine();
    for (const Line& l : m_bill.lines()) {
        if (l.value(QStringLiteral("a2")).toString() != current)
            continue;
        m_target = current;
        if (l.value(QStringLiteral("wz_code")).toString().trimmed().isEmpty())
            break;  // a blank line: filled in as a new goods
        m_adding = false;
        for (const QString& c : columns()) {
            const QVariant v = l.value(c);
            m_boxes[c] = kNumbers.contains(c) ? money::numberText(v.toDouble()) : v.toString();
        }
        // A discounted line shows its money as it stands.
        if (discounted())
            break;
        // The amount as the editor computes it; tax and total as stored.
        if (m_bill.kind().money.taxInAmount) {
            cacu1();
            break;
        }
        const double m = value(box(QStringLiteral("wz_num"))) * value(box(QStringLiteral("wz_price")));
        m_boxes[QStringLiteral("wz_money")] = money::numberText(money::roundHalfEven(m, 2));
        break;
    }
}

void LineEditor::wz_codeEditChange()
{
    // A new code: its goods fills the boxes, over what was typed before.
    m_due.reset();
    take(m_bill.g().seek11(QStringLiteral("wzdm"), QStringLiteral("code"), box(QStringLiteral("wz_code")).trimmed()));
}

void LineEditor::lookUpDue()
{
    const QString code = box(QStringLiteral("wz_code")).trimmed();
    if (m_due && !code.isEmpty())
        take(m_bill.g().seek11(QStringLiteral("wzdm"), QStringLiteral("code"), code));
}

void LineEditor::take(const Lookup& g)
{
    if (!g.found()) {
        // The boxes as the code found them: what is typed after it stays
        // when the goods is looked up again.
        if (!m_due)
            m_due = m_boxes;
        return;
    }
    const QMap<QString, QString> typed = m_boxes;
    const std::optional<QMap<QString, QString>> due = std::exchange(m_due, std::nullopt);
    describe(g);
    const QString price =
        m_bill.config().editorPriceColumn.isEmpty() ? m_bill.config().goodsPriceColumn : m_bill.config().editorPriceColumn;
    m_boxes[QStringLiteral("wz_price")] = money::numberText(g.value(price).toDouble());
    if (!m_bill.config().goodsTaxRateColumn.isEmpty())
        m_boxes[QStringLiteral("tax_rate")] = money::numberText(g.value(m_bill.config().goodsTaxRateColumn).toDouble());
    if (discounted()) {
        // None or 0 is full price, as on the grid.
        const double d = g.value(m_bill.config().goodsDiscountColumn).toDouble();
        m_boxes[kRate] = money::numberText(d == 0 ? 100.0 : d);
    }
    // A goods looked up late: what the operator typed since its code stays.
    if (due)
        for (const QString& c : {QStringLiteral("wz_price"), QStringLiteral("tax_rate"), kRate})
            if (typed.value(c) != due->value(c))
                m_boxes[c] = typed.value(c);
    cacu1();
}

void LineEditor::describe(const Lookup& g)
{
    m_boxes[QStringLiteral("wz_name")] = g.text(QStringLiteral("name"));
    m_boxes[QStringLiteral("wz_type")] = g.text(QStringLiteral("shape"));
    m_boxes[QStringLiteral("wz_unit")] = g.text(QStringLiteral("units"));
    m_boxes[QStringLiteral("hw_code")] = g.text(QStringLiteral("hw_code"));
}

bool LineEditor::numberEditChange(const QString& column)
{
    // A goods whose lookup was cut short first, so that the money shown is
    // of its price.
    lookUpDue();
    if (!usable(box(column)))
        return false;
    // An emptied box counts as 0: the money shown follows it.
    cacu1();
    return true;
}

bool LineEditor::remarkEditChange()
{
    if (plat::gbkBytes(box(QStringLiteral("remark"))) > 30) {
        plat::messageBox(QStringLiteral("备注不能超过30个字符或15个字"));
        return false;
    }
    return true;
}

void LineEditor::seek_cxBitBtnClick()
{
    picker::clearHandBack();
    if (!plat::forms().showModal(m_bill.config().goodsPicker)) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    const QStringList codes = picker::readHandBack();
    if (codes.isEmpty()) {
        plat::messageBox(QStringLiteral("你没有选择商品"));
        return;
    }
    for (const QString& code : codes) {
        m_boxes[QStringLiteral("wz_code")] = code.trimmed();
        wz_codeEditChange();
    }
}

void LineEditor::cacu1()
{
    const bill::MoneyRule& rule = m_bill.kind().money;
    if (discounted() && rule.fromAmount) {
        const double n = value(box(QStringLiteral("wz_num")));
        const double p = value(box(QStringLiteral("wz_price")));
        const double r = value(box(kRate));
        double m = value(box(QStringLiteral("wz_money")));
        switch (m_mode) {
        case Mode::DiscountToAmount:
            m = money::roundHalfEven(n * p * r, 0) / 100.0;
            break;
        case Mode::AmountToDiscount:
            m_boxes[kRate] = money::numberText(p * n == 0 ? 0.0 : money::roundHalfEven(m / (p * n) * 10000, 0) / 100.0);
            break;
        case Mode::AmountToPrice:
            m_boxes[QStringLiteral("wz_price")] =
                money::numberText(r * n == 0 ? 0.0 : money::roundHalfEven(m * 100 / (r * n) * 10000, 0) / 10000.0);
            break;
        }
        QVariantMap line{{QStringLiteral("wz_money"), m}, {QStringLiteral("tax_rate"), value(box(QStringLiteral("tax_rate")))}};
        rule.fromAmount(line);
        for (const QString& c : rule.computed) {
            // An amount being typed stays as typed ("20." on its way to 20.33).
            if (c == u"wz_money" && m_mode != Mode::DiscountToAmount)
                continue;
            m_boxes[c] = money::numberText(line.value(c).toDouble());
        }
        return;
    }
    // The money as the bill will store it.
    QVariantMap line;
    for (const QString& c : {QStringLiteral("wz_num"), QStringLiteral("wz_price"), QStringLiteral("tax_rate")})
        line.insert(c, value(box(c)));
    rule.apply(line);
    if (const int d = m_bill.config().editorAmountDecimals; d >= 0)
        line.insert(QStringLiteral("wz_money"), money::roundHalfEven(line.value(QStringLiteral("wz_money")).toDouble(), d));
    for (const QString& c : rule.computed)
        m_boxes[c] = money::numberText(line.value(c).toDouble());
}

bool LineEditor::okBitBtnClick()
{
    if (!m_bill.editable())
        return false;
    for (const QString& c : {QStringLiteral("wz_num"), QStringLiteral("wz_price"), kRate, QStringLiteral("wz_money"),
                             QStringLiteral("tax_rate")})
        if (!readOnly(c) && !usable(box(c)))  // what the editor works out is not typed
            return false;
    if (!remarkEditChange())
        return false;
    return inserttoin();
}

bool LineEditor::inserttoin()
{
    const QString code = box(QStringLiteral("wz_code")).trimmed();
    if (code.isEmpty() || box(QStringLiteral("wz_num")).trimmed() == u"0")
        return false;
    // The line written into: the target, or a new line when the target has
    // gone (deleted on the bill form meanwhile).  The editor takes it only
    // once the line is written: a save that writes nothing (a lost
    // connection) leaves the next one the same line.
    QList<Line> lines;
    if (!m_bill.readLines(&lines)) {
        msg::tellFailure(msg::dbError());
        return false;
    }
    QString target = m_target;
    bool exists = false;
    QString own;  // the goods the target line holds
    for (const Line& l : std::as_const(lines))
        if (!target.isEmpty() && l.value(QStringLiteral("a2")).toString() == target) {
            exists = true;
            own = l.value(QStringLiteral("wz_code")).toString().trimmed();
        }
    if (!exists)
        target = m_bill.blankLine();
    // Only goods of the goods master, each once on the bill: a changed line
    // may not take the goods of another line either.  A line that keeps its
    // goods is changed, though other lines hold that goods too (lines a
    // bill or a file brought as they were).
    const Lookup goods = m_bill.g().seek11(QStringLiteral("wzdm"), QStringLiteral("code"), code);
    if (goods.failed()) {
        msg::tellFailure(msg::dbError());
        return false;
    }
    if (!goods.found()) {
        plat::messageBox(QStringLiteral("商品代码") + code + QStringLiteral("不存在,不能存盘"));
        return false;
    }
    // The line gets its goods' name: a goods still due fills the boxes
    // (what was typed since stays); a line opened without a name (its code
    // typed into the grid as it stands) gets name, 规格, unit and location,
    // its prices as they are.
    if (m_due)
        take(goods);
    else if (box(QStringLiteral("wz_name")).trimmed().isEmpty())
        describe(goods);
    bool onBill = false;
    const bool keepsGoods = exists && !own.isEmpty() && plat::foldCase(own) == plat::foldCase(code);
    if (!keepsGoods && !m_bill.goodsOnBill(code, &onBill, target)) {
        msg::tellFailure(msg::dbError());
        return false;
    }
    if (onBill) {
        plat::messageBox(QStringLiteral("商品重复,不能存盘"));
        return false;
    }
    QVariantMap v{{QStringLiteral("code"), m_bill.header().number}};
    for (const QString& c : columns())
        if (c != kRate || discounted())
            v.insert(c, kNumbers.contains(c) ? QVariant(value(box(c))) : QVariant(c == u"wz_code" ? code : box(c)));
    const bool ok = target.isEmpty() ? m_bill.insertLine(v, &target) : m_bill.updateLine(target, v);
    if (!ok) {
        msg::tellFailure(msg::dbError());
        m_bill.g().error_db(m_bill.workTable());
        return false;
    }
    // Saved: the next "存盘" changes this line.  An amount the operator set
    // stays on the bill.
    m_target = target;
    m_adding = false;
    if (discounted())
        m_bill.keepAmount(m_target, m_mode != Mode::DiscountToAmount);
    else if (m_bill.config().editorAmountDecimals >= 0)
        m_bill.keepAmount(m_target, true);
    m_bill.setCurrentLine(m_target);
    m_bill.All_money11();
    return true;
}

void LineEditor::addBitBtnClick()
{
    m_target.clear();
    m_adding = true;
    first();
}

}  // namespace billform
