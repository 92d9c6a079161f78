#pragma once
// The maintenance tests' world: goods, warehouses, partners, and bills of
// every kind stored by their kinds' saves (a cash or retail sale with its
// receipt row, as its form writes it), and the running stock as a map.

#include "bill_fixture.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace mtest {

inline const QString kMain = QStringLiteral("总仓");
inline const QString kBranch = QStringLiteral("分仓");

// Goods G1 螺丝, G2 螺母, G3 垫圈; warehouses 总仓 and 分仓; the department
// 采购部 (cg) with its handler 张三; the supplier C00001 华南五金, the
// customer K001 东方商行; the own unit 本公司.
bool seedWorld(TestDb& t);

// A bill of a kind as its form hands it to the save.
struct Stored {
    const bill::Kind* kind = nullptr;
    QString number;
    QString store;
    QString subKind;
    QList<QVariantMap> lines;
    QVariantMap header = {};
};
// A line of quantity and price (tax rate in percent), its money by the
// kind's rule.
QVariantMap line(const bill::Kind& kind, const QString& goods, double num, double price, double tax = 0);
// A weighed line of the weight bill: net weight less deduction.
QVariantMap weighedLine(const QString& goods, double net, double deduction, double price);
// Stores the bill through its kind's save (the receipt row of a cash or
// retail sale with it); false, with a warning, when it was not stored.
bool save(TestDb& t, const Stored& s);

// The bill by its tag: "in" (two lines of G1 and one of G2), "in_gy",
// "bad", "chg", "togf", "out", "turn", "loan_out", "loan_in", "show",
// "show_tie" (a weight bill), "toxf", "check_win", "check_loss", "fk", "sk",
// "show_xk", "show_ls", "buy1", "reshow"; its number `number`.
Stored billOf(const QString& tag, const QString& number);
// One bill of every tag, numbered apart from the tests' own ("BG-" + tag).
QList<Stored> background();
bool saveBackground(TestDb& t);
// The superuser at work on the world (seedWorld) holding the background.
bool backgroundWorld(TestDb& t);

// Other income or expense entries (zj2_in_all, zj2_out_all) of that number.
bool saveEntry(TestDb& t, const QString& table, const QString& number, double amount);

// The running stock: "warehouse|goods" -> quantity, rows of 0 left out.
QMap<QString, double> stock(TestDb& t);
// The rows of a table, in any order, as text (for "nothing changed").
QStringList rowsOf(TestDb& t, const QString& table);

}  // namespace mtest
