#pragma once
// The till's window at the keyboard, in the retail tests' shop
// (retail_fixture.h): shown and active, its header typed as the cashier
// does, scans typed and ended by Enter.
#include "sales/ui/cshow_ls.h"
#include "retail_fixture.h"
#include "waits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace rtest {

inline void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

inline void scan(Tshow_lsForm& f, const QString& code)
{
    QTest::keyClicks(f.txm_codeEdit, code);
    pressEnter(f.txm_codeEdit);
}

// The window shown and active, its header typed as the cashier does.
inline void openWindow(TestDb& t, Tshow_lsForm& f)
{
    seed(t);
    t.g().setOperator(ptest::kSuper);
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
    f.departmentBox->setEditText(kDept);
    f.storeBox->setEditText(kStore);
    f.sfk_lxBox->setEditText(QStringLiteral("现金收款"));
    f.sfkBox->setEditText(QStringLiteral("现金"));
    f.sfk_sourceBox->setEditText(QStringLiteral("前台"));
    f.cardEdit->setFocus();
    QTest::keyClicks(f.cardEdit, QStringLiteral("8888"));
    pressEnter(f.cardEdit);
    QCOMPARE(f.xfmcEdit->text(), QStringLiteral("东方商行"));
    QCOMPARE(QApplication::focusWidget(), f.txm_codeEdit);
}

}  // namespace rtest
