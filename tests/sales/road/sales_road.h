#pragma once
// What the roads from the login to a stored sales bill share: the master
// data the menu's gate lets through (the sales department 销售部 with 张三,
// 总仓 holding 10 of G2, the customer K00001 北方商贸, the goods G1 and G2
// with sales prices, the payment 现金, stock-out refused beyond stock), and
// the operator at the kind's form and at the line editor, opened from the
// menu.
#include "bill_fixture.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "core/menu.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QComboBox>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace salesroad {

inline void masterData(TestDb& t)
{
    QVERIFY(ptest::seedRoad(t, QStringLiteral("销售部"), QStringLiteral("xs")));
    const QStringList rows = {
        QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_show, rate_show, tax_rate_show) values "
                       "('G1', '螺丝', 'M6', '个', '五金', 10, 0, 17), ('G2', '螺母', 'M6', '个', '五金', 2.5, 90, 13)"),
        QStringLiteral("insert into xfdm (code, unitname) values ('K00001', '北方商贸')"),
        QStringLiteral("insert into kc_name_all (code1, store, num) values ('G2', '总仓', 10)"),
        QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')"),
    };
    for (const QString& sql : rows)
        QVERIFY2(t.exec(sql), qPrintable(sql));
}

// The operator at the line editor: the quantity typed, then 存盘.
inline int editQuantity(TlineEditorForm& e, const QString& quantity)
{
    e.FormActivate();
    e.wz_numEdit->clear();
    QTest::keyClicks(e.wz_numEdit, quantity);
    QTest::mouseClick(e.okBitBtn, Qt::LeftButton);
    return 1;
}

// The operator at a sales kind's window: the header of 销售部 (the
// warehouse 总仓 and the payment 现金 where the kind has them), the customer
// K00001 through the picker, the goods G2 picked, the line editor, then
// 存盘.  The number the bill was entered under; empty, with the reason in
// *failure, when a step went wrong.
inline QString enterSale(TbillForm& f, QString* failure)
{
    f.FormActivate();
    f.departmentBox->setEditText(QStringLiteral("销售部"));
    f.name1Box->setEditText(QStringLiteral("张三"));
    const QList<std::pair<const char*, QString>> boxes = {
        {"store", QStringLiteral("总仓")}, {"sk_department", QStringLiteral("销售部")}, {"sfk", QStringLiteral("现金")}};
    for (const auto& [column, text] : boxes)
        if (QComboBox* box = f.comboBox(QString::fromLatin1(column)))
            box->setEditText(text);
    {
        plat::FormStandIn picker(QStringLiteral("TxfdmselForm"), ptest::handsBack({QStringLiteral("K00001")}));
        QTest::mouseClick(f.partnerBitBtn, Qt::LeftButton);
    }
    ptest::pickGoods(f, {QStringLiteral("G2")});
    if (f.linesModel()->rowCount() != 1) {
        *failure = QStringLiteral("lines: %1").arg(f.linesModel()->rowCount());
        return {};
    }
    QTest::mouseClick(f.writeBitBtn, Qt::LeftButton);
    const QString number = f.CodeEdit->text();
    QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
    return number;
}

// What the operator did on one road.
struct Road {
    QString saved;    // the number the bill was stored under
    QString failure;  // what went wrong inside the form
    int formsShown = 0;
    int editorsShown = 0;
    // Run on the form after the save; false (with the failure told) ends
    // the road there.
    std::function<bool(TbillForm&)> afterSave;
};

inline Road& road()
{
    static Road r;
    return r;
}

// The operator at the line editor (4 of the goods) and at the kind's form
// (enterSale, then the road's afterSave).
inline int operate(QDialog* dialog)
{
    Road& r = road();
    if (auto* e = qobject_cast<TlineEditorForm*>(dialog)) {
        ++r.editorsShown;
        return editQuantity(*e, QStringLiteral("4"));
    }
    auto* f = qobject_cast<TbillForm*>(dialog);
    if (!f)
        return 0;
    ++r.formsShown;
    r.saved = enterSale(*f, &r.failure);
    if (r.saved.isEmpty() || (r.afterSave && !r.afterSave(*f)))
        return 0;
    return 1;
}

// The menu's entry `opener` opened with the operator at its forms; road()
// tells what happened.
inline menu::Opened travel(TgrobalsForm& g, const QString& opener, std::function<bool(TbillForm&)> afterSave = {})
{
    road() = Road{};
    road().afterSave = std::move(afterSave);
    plat::setModalRunner(&operate);
    const menu::Opened opened = menu::open(g, opener);
    plat::setModalRunner(nullptr);
    return opened;
}

// What went wrong on the road travelled: empty when the form and the line
// editor were each shown once, no step failed and the dialogs met what
// they expected.
inline QString wrongOnRoad(TestDb& t)
{
    const Road& r = road();
    QStringList wrong;
    if (r.formsShown != 1 || r.editorsShown != 1)
        wrong << QStringLiteral("forms shown %1, line editors shown %2").arg(r.formsShown).arg(r.editorsShown);
    if (!r.failure.isEmpty())
        wrong << r.failure;
    if (!t.dialogs().allMet())
        wrong << ptest::problems(t);
    return wrong.join(u'\n');
}

}  // namespace salesroad
