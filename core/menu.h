#pragma once
// The main menu's openers: one table of every function the menu offers (where
// the operator finds it, the rights key its opener tests, the form it opens,
// whether the master-data gate runs first), the rights gate, and the rule
// that shows or hides governed items and buttons.

#include <QList>
#include <QString>
#include <QStringList>

class TgrobalsForm;

namespace menu {

// The caption of a target form ("进仓单"), empty when not known.
QString formCaption(const QString& formClass);

// Where an entry is offered.  A place with a govern key is shown only to
// operators holding either level of that key (the superuser sees all).
struct Place {
    enum Kind { MenuItem, ToolButton, PageButton };
    Kind kind;
    QString where;       // menu path "进仓管理|进仓|进仓单", tool tip, or "page|caption"
    QString governKey;   // empty: always shown
};

enum class Rule {
    EitherLevel,  // the key with "查询" or "录入"
    QueryOnly,    // the key with "查询" only
    SuperUser,    // the superuser only
    Nothing,      // no test
};

struct Entry {
    QString opener;   // "in1"
    QList<Place> places;
    QString key;      // rights key
    Rule rule = Rule::EitherLevel;
    QString form;     // target form class; empty for the menu's own actions
    bool gate = false;
    QString refusal;  // text for an operator without the right
};

// Every entry of the menu, in menu order, then the entries without a menu
// item.
const QList<Entry>& entries();
const Entry* entry(const QString& opener);
// The entry that opens a form (the first of the menu order), or none.
const Entry* entryOpening(const QString& formClass);

// The menu bar's groups, the tool bar's tool tips and the pages, in order.
QStringList menuGroups();
QStringList toolTips();
QStringList pages();
// The five text buttons of the "库存信息" row and their openers.
QList<QPair<QString, QString>> stockInfoRow();
// Menu items the superuser alone has enabled (other operators see them
// disabled).
QStringList superUserItems();

// The rights test of the menu: true for the superuser; otherwise a row for
// the key with "查询" or "录入".  A failed lookup shows the database error
// and counts as no right.
bool hasRight(TgrobalsForm& g, const QString& key, bool queryOnly = false);

enum class Opened {
    Refused,       // no right: the refusal was shown
    Gated,         // the master-data gate stopped it
    NotAvailable,  // the target form does not exist yet: said so
    Shown,
};
// Tells that a form does not exist yet: its caption (when known) and
// "：此功能尚未提供".
void notAvailable(const QString& formClass);
// The opener pattern: rights, gate, then the form shown modally.
Opened open(TgrobalsForm& g, const Entry& e);
Opened open(TgrobalsForm& g, const QString& opener);

// Whether a governed place is shown to the session operator.
bool placeVisible(TgrobalsForm& g, const Place& p);

}  // namespace menu
