#pragma once
// A return bill: goods a partner gives back, or that go back to a partner,
// usually taken from one stored bill of that partner (the source), whose
// number the return's header keeps.  The import offers the partner's bills,
// refuses a number that is no such bill or is another partner's, and brings
// the source's lines; a partner code typed into its box chooses the
// partner.  Where the source limits the return, the import brings what is
// left to return of each line and the save refuses more than is left,
// inside its transaction.
//
// The bill form of billform.h with these steps; the kinds name their source
// (ReturnSource) and keep their own stock and money rules.

#include "bills/billform.h"

#include <QHash>

namespace billform {

// The bill a return is taken from, as the return's kind sees it.
struct ReturnSource {
    QString linkColumn;       // the return's header column holding the source's number
    QString headerTable;      // the source's header table; its partner column is the return's
    QString lineTable;        // the source's line table
    QStringList lineColumns;  // the line columns the import copies (code and wz_code among them)
    QString unknown;          // a number that is no source bill
    QString noPartner;        // no partner chosen yet
    QString otherPartner;     // the source is another partner's
    // The source limits the return: the import brings what is left of each
    // line (its quantity less what the stored returns naming the source
    // took of its goods, lines with nothing left left out), and the save
    // refuses a goods beyond what is left: "代码" + goods + overMessage.
    bool limited = false;
    QString overMessage;
};

class ReturnBill : public BillForm {
public:
    ReturnBill(TgrobalsForm& g, const bill::Kind& kind, ReturnSource source);

    const ReturnSource& source() const { return m_source; }

    // The source's number; empty when there is none, or when the partner was
    // changed since it was taken.
    QString sourceCode();

    // Entering the import box: the numbers of the partner's source bills.
    // The box keeps its text.  False when the bill takes no changes or a
    // statement failed.
    bool sourceBoxEnter(QStringList* numbers);
    // A source number chosen (or typed and confirmed): its lines replace the
    // lines on screen, named from the goods master, their money by the
    // return's rule, and the header keeps the number.  A number that is no
    // source bill, no partner chosen or a bill of another partner is refused
    // with its message and changes nothing.  The empty text unlinks the
    // return (the lines stay).
    bool sourceBoxChange(const QString& number);

    // Per goods (folded case) what the stored returns naming the source took;
    // false when the statement failed.
    static bool returnedBefore(TgrobalsForm& g, const bill::Kind& kind, const ReturnSource& source, const QString& number,
                               QHash<QString, double>* returned);

    // Also empties the import box: a new bill comes from no source.
    void editfirst1() override;

protected:
    // The header's source number and, where the source limits the return,
    // the test of the quantities inside the save's transaction.
    void prepareBill(bill::Bill& b) override;
    void loadHeader(const QVariantMap& row) override;
    std::any ownState() const override { return m_sourcePartner; }
    void setOwnState(const std::any& state) override
    {
        if (const QString* partner = std::any_cast<QString>(&state))
            m_sourcePartner = *partner;
    }

private:
    void setSourceCode(const QString& number);

    ReturnSource m_source;
    // The partner the source belongs to.
    QString m_sourcePartner;
};

// What the return bills' forms share: the captions of the header (退货日期,
// 退货单号, 经手人, the partner's label, 储存仓库, 部门), the messages of an
// empty number and of nothing to save, the checks of the save in their
// order (the partner's box empty: partnerMissing), and no BOM import, CSV
// file, payment, price history or help.  The form's partner side is set
// first (bill::PartnerSide).
void returnForm(bill::FormSpec& c, const QString& partnerLabel, const QString& partnerMissing);

// The over-return test of a return about to be stored, for Bill::guard: per
// goods, the bill's quantities plus those of the stored returns naming the
// same source may not exceed what the source holds of the goods.  A return
// naming no source passes.
std::function<bool(QStringList* problems)> overReturnGuard(TgrobalsForm& g, const bill::Kind& kind, const ReturnSource& source,
                                                           const bill::Bill& b);

}  // namespace billform
