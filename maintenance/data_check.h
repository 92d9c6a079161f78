#pragma once
// The data check: the stored money of stock-in, sales, purchase return and
// sales return bills worked out again by the rule of each kind's own save
// (its money rule and header total), and only what differs written back;
// and the upgrade, which makes sure four columns exist.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class TgrobalsForm;

namespace data_check {

// One row to correct: a line (addressed by its bill and line number) or a
// bill's header (lineNo invalid), and the columns that change.
struct Change {
    QString table;
    QString code;
    QVariant lineNo;
    QVariantMap values;
};

struct Plan {
    QList<Change> changes;
    int bills = 0;  // bills with a row to correct
    bool empty() const { return changes.isEmpty(); }
};

// What would change; nothing is written.  False, with the database's
// message in *error, when a statement failed.
bool plan(TgrobalsForm& g, Plan* plan, QString* error);
// Writes the changes in one transaction (nothing when a statement fails).
bool apply(TgrobalsForm& g, const Plan& plan, QString* error);

// "数据校验": the plan; nothing to correct: "数据校验完毕"; otherwise
// "共有N张单据的金额需要校正,确定要校正吗?" (Cancel: nothing), the safety copy
// "dunov" + yyyyMMdd-HHmmss + "-check" in `folder` (failing: "数据库备份出错: "
// + the reason, nothing written), the changes, "数据校验完毕".  True when
// the data is as its saves write it afterwards.
bool database_check1(TgrobalsForm& g, const QString& folder);

// "升级": the four columns, each step on its own; "数据库修改完毕" when
// none failed, else the steps that failed are named.  True when none failed.
bool addfield(TgrobalsForm& g);

}  // namespace data_check
