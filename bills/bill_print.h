#pragma once
// What the printouts of every bill kind read: the own company, a stored bill
// as its kind describes it (Kind::print), the lines of the bill on screen;
// and the printed bill itself, described as data (Layout): its paper, title,
// header fields, line columns, summary and page number.  ui/bill_printout.h
// lays a Layout out on paper.

#include <QList>
#include <QMarginsF>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <utility>

#include "bills/bill.h"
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

// ---- the printed bill as data -----------------------------------------------------

// The sheet a layout prints on, by the paper helpers of the print library.
struct Paper {
    enum Size {
        A4,           // 210 × 297 mm
        A4Landscape,  // 297 × 210 mm
        Bill22x14,    // 220 × 140 mm, fed by hand
        Bill22x9,     // 220 × 90 mm, fed by hand
        A4Width,      // 210 mm wide, lengthMm long, fed by hand
    };
    Size size = A4;
    int lengthMm = 0;                   // A4Width
    QMarginsF margins{10, 10, 10, 10};  // mm: left, top, right, bottom
};

// The title at the top of every page: the label titlename, which is the
// company's name (none, the installation's userunit or the own-company
// record's unitname) followed by the text.
struct Title {
    enum class Company { None, UserUnit, UnitName };
    Company company = Company::None;
    QString text;          // the bill's name after the company's
    double points = 16;    // 黑体, bold, centred
    double band = 12;      // the page header's height, mm
    double height = 10;    // the title's box, mm
};

// A labelled field (kind.h).
using Field = bill::PrintField;

// A band of fields.
struct Block {
    double height = 0;  // mm; 0: no band
    QList<Field> fields;
};

// A column of the printed lines: caption, the line column, width in mm.
struct Column {
    QString caption;
    QString column;
    double width = 0;
    Qt::AlignmentFlag align = Qt::AlignLeft;
    // The number of the printed line (1, 2, …, the blank lines included)
    // instead of a line column.
    bool lineNumber = false;
    // The caption is followed by the default currency's sign in brackets.
    bool currency = false;
};

// The printed lines: boxed cells under boxed captions.
struct Lines {
    QList<Column> columns;
    double captionHeight = 7;
    double rowHeight = 6;
    // The widths are shares of the printable width, not millimetres.
    bool stretch = false;
    // Lines on every page, the last page filled up with blank lines; 0: as
    // many as fit, no blank lines.
    int perPage = 0;
};

// The total in a row of boxes under the lines, at the top of the summary:
// the caption under the first column, the amount in capitals from the
// second column up to the amount column, the amount in figures from the
// amount column (a line column, "all_money") to the last.
struct TotalBoxes {
    QString caption;  // "合计金额"; empty: no such row
    QString amountColumn;
    double height = 6;
};

// The page number, right-aligned at the foot of every page ("页码 1"), or,
// with top, in the page header under the title; with count followed by the
// number of pages ("第1页 共2页").
struct PageNumber {
    double band = 6;
    double y = 1;
    double height = 5;
    QString prefix = QStringLiteral("页码 ");
    QString suffix;
    bool count = false;
    bool top = false;
    bool shown = true;
};

// A printed bill.  The labels its fields and title name are those of
// labels(): titlename, code, date1, store, department, unitname (the
// partner), name1 (the handler), input_name, explain, all_money1 (the total
// in figures, "￥…元"), all_money2 (the total in capitals), soft_label (the
// footer text), the own company's address, email, tel and fax, and the
// partner's address1, tel1 (telephone/fax), name2 (contact), hc_tel1,
// hc_address1 and post1; mycompany (the own-company record's unitname),
// print_daylabel (today, the day of printing), and
// the header's other columns (Header::extra) by their names.
struct Layout {
    QString form;  // the print form's name in the registry
    QString name;  // the preview's caption
    Paper paper;
    Title title;
    // The bill's header fields: in the title band on the first page, or,
    // with headOnEveryPage, above the captions on every page.
    Block head;
    bool headOnEveryPage = false;
    Lines lines;
    Block summary;
    TotalBoxes total;
    PageNumber pageNumber;
    // The partner's address, telephone, fax and contact are printed (looked
    // up by the header's partner code).
    bool partnerContact = false;
    // The bill's date as the label date1 prints it.
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // Labels that hold the sum of a line column over the printed lines
    // (label, column), as amounts to the cent.
    QList<std::pair<QString, QString>> sums;
    // Labels that hold a caption and the sum of a line column over the
    // printed lines, to the cent; nothing where the sum is 0.
    struct CaptionedSum {
        QString label;
        QString caption;  // "其中税款："
        QString column;   // "tax_money"
    };
    QList<CaptionedSum> captionedSums;
    // The default currency's sign is printed: the label sign, the total
    // after it (sign_total) and the captions of Column::currency.
    bool currency = false;
};

// The own company's two rows of fields from y: address and e-mail, then
// telephone and fax, 5.5 mm apart (six tenths of the width, four tenths).
QList<Field> companyFields(double y);

// The total's row of fields at y: "金额合计：" in figures on the first third,
// "大写金额：" in capitals on the rest.
QList<Field> totalFields(double y);

// The header of a printed return, above the captions (23 mm): its number,
// date and warehouse, the partner with telephone/fax, contact and address,
// the handler and, with payee, the place of "收款人：".
QList<Field> returnHeadFields(bool payee);
// The summary of a printed return: the total, the own company, the writer,
// the explain and the footer text (29 mm).
QList<Field> returnSummaryFields();

// ---- what a printout reads ------------------------------------------------------------

// A printout: the labels of its layout by name and the lines to print.
struct Printout {
    QVariantMap labels;
    QList<QSqlRecord> lines;
};

// The own company; false when a lookup failed.
bool loadCompany(TgrobalsForm& g, Company* company);
// The sign of the default currency (rmb, yes1 "是"); empty without one;
// false when the lookup failed.
bool loadCurrencySign(TgrobalsForm& g, QString* sign);

enum class Load { Found, NotFound, Failed };

// A stored bill of a kind as stored, as much as Kind::print names of it: its
// header row (with the partner's name, looked up by the kind's partner
// column, as partner_name), its stored lines in the order they were stored, and its total: the
// stored one, or the sum of its lines' amounts for a header without one.
Load loadStoredBill(TgrobalsForm& g, const bill::Kind& kind, const QString& number, QSqlRecord* header,
                    QList<QSqlRecord>* lines, double* total);

// The header of a stored bill from the row loadStoredBill read: the columns
// of Kind::print.headerColumns by Header::setValue (the partner's name from
// partner_name); the total as given.
bill::Header storedHeader(const bill::Kind& kind, const QSqlRecord& row, double total);

// The partner of a code from the partner table (kind.form.partnerTable):
// unitname, address, tel, fax and name (the contact).  An empty record for an
// empty code or one that names none; false when the lookup failed.
bool loadPartner(TgrobalsForm& g, const bill::Kind& kind, const QString& code, QSqlRecord* partner);

// The labels of a layout (see Layout) for a bill's header.
QVariantMap labels(const Layout& layout, const bill::Header& header, const Company& company,
                   const QSqlRecord& partner = QSqlRecord());

// The printout of a stored bill of the kind on a layout, and of the bill on
// screen: the lines of its working table (ordered by kind.print.workingOrder
// first) with the header the form shows.
Load storedPrintout(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& number, Printout* out);
bool workingPrintout(TgrobalsForm& g, const bill::Kind& kind, const Layout& layout, const QString& workTable,
                     const bill::Header& header, Printout* out);

// The lines of a working table of the bill form: the columns given, in the
// table's row order, ordered first by the column orderFirst where one is
// given.  False when the statement failed.
bool loadWorkingLines(TgrobalsForm& g, const QString& workTable, const QStringList& columns, const QString& orderFirst,
                      QList<QSqlRecord>* lines);

}  // namespace bill_print
