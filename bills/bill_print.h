#pragma once
// What the printouts of every bill kind read: the own company, a stored bill
// as its kind describes it (Kind::print), the lines of the bill on screen.
// The layouts are in ui/bill_printout.h.

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "bills/kind.h"

class TgrobalsForm;

namespace bill_print {

// The own company as the printouts name it.
struct Company {
    QString userunit;  // the installation's company name (userunit)
    QString unitname;  // 公司名称 of the own-company record (mycompany)
    QString address;
    QString email;
    QString tel;
    QString fax;
};

// A printout: the labels of its layout by name and the lines to print.
struct Printout {
    QVariantMap labels;
    QList<QSqlRecord> lines;
};

// The own company; false when a lookup failed.
bool loadCompany(TgrobalsForm& g, Company* company);

enum class Load { Found, NotFound, Failed };

// A stored bill of a kind as stored, as much as Kind::print names of it: its
// header row (with the partner's name, looked up by the header's gfdm, as
// gfmc), its stored lines in the order they were stored, and its total: the
// stored one, or the sum of its lines' amounts for a header without one.
Load loadStoredBill(TgrobalsForm& g, const bill::Kind& kind, const QString& number, QSqlRecord* header,
                    QList<QSqlRecord>* lines, double* total);

// The lines of a working table of the bill form: the columns given, in the
// table's row order, ordered first by the column orderFirst where one is
// given.  False when the statement failed.
bool loadWorkingLines(TgrobalsForm& g, const QString& workTable, const QStringList& columns, const QString& orderFirst,
                      QList<QSqlRecord>* lines);

}  // namespace bill_print
