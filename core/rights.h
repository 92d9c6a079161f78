#pragma once
// Operators and their rights.
//
// name.empowers marks the employees who may log in ("是"); table empowers
// holds one row per operator, rights key and level that is granted.  The
// superuser "超级用户" is no employee and needs no rows.  This unit holds the
// table of every rights key, with its group, the tab sheet of the rights form
// that shows it and its check-box caption, and the routines of the two forms
// that maintain this data.
//
// Every routine that writes refuses any operator but the superuser: the menu
// opens the forms for the superuser only, and the routines check again.

#include <QList>
#include <QString>
#include <QStringList>

class TgrobalsForm;

namespace rights {

struct RightsKey {
    QString key;      // empowers.menu2, the key the rights test looks for
    QString group;    // empowers.menu1
    QString sheet;    // the tab sheet of the rights form
    QString caption;  // the check box
};

// Every rights key, tab sheet by tab sheet, in the order the rights form
// stores them.
const QList<RightsKey>& rightsKeys();
// The entry of a key (exact spelling), or nullptr when there is none.
const RightsKey* rightsKey(const QString& key);
// The six tab sheets, in order.
QStringList rightsSheets();
// The keys shown on one tab sheet, in order.
QList<RightsKey> rightsKeysOfSheet(const QString& sheet);

// The two levels: the entry right and the query right.
QString entryLevel();  // "录入"
QString queryLevel();  // "查询"
bool isLevel(const QString& level);

// True for the one operator who may change operators, rights and settings.
bool isSuperUser(const QString& operatorName);

// What a writing routine did.
enum class Outcome {
    Saved,
    Refused,       // the session operator is not the superuser; nothing ran
    DeleteFailed,  // removing the old rows failed; everything rolled back
    Failed,        // another statement failed; everything rolled back
};

// ---- who may log in --------------------------------------------------------

struct Employee {
    QString code;  // name.code
    QString name;  // name.name
};
// The employees whose name.empowers is "是", in table order.
bool authorisedEmployees(TgrobalsForm& g, QList<Employee>* employees);

struct LoginFlag {
    QString name;      // name.name
    QString empowers;  // "是", "否" or empty
};
// name and empowers of every employee, in table order.
bool loginFlags(TgrobalsForm& g, QList<LoginFlag>* flags);
// Sets name.empowers of the employee to "是" or "否".
Outcome setLoginFlag(TgrobalsForm& g, const QString& employeeName, const QString& value);
// Sets name.empowers to "否" wherever it is empty.
Outcome clearEmptyLoginFlags(TgrobalsForm& g);

// ---- rights of one operator and level --------------------------------------

// A row of the rights form's list.
struct ListRow {
    QString code;
    QString name;
    QString level;
};
// Fills the list table (a copy of empowers_temp) afresh: a "录入" and a "查询"
// row for every authorised employee, in table order, and hands the rows back.
bool toempower_temp(TgrobalsForm& g, const QString& listTable, QList<ListRow>* rows);

// The keys granted to the list row's employee at its level.  The employee's
// rows are those with the employee's code or name: the name is what the
// rights test matches, the code what the rights form has always stored.
bool grantedKeys(TgrobalsForm& g, const ListRow& row, QStringList* keys);

// Replaces the rights of the list row's employee at its level by the keys
// given (keys outside the table are not stored), in one transaction: the
// employee's rows of that level go, one row per key is written in the order
// of the table.  Rows of the other level and of other employees stay.
Outcome storeRights(TgrobalsForm& g, const ListRow& row, const QStringList& keys);

}  // namespace rights
