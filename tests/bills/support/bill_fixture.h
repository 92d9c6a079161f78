#pragma once
// What the purchasing tests share: the test's day and operator, master data,
// bills as the save receives them, the bill form driven without a window
// (header, lines, pickers, what a save leaves), the bill form's window (grid
// cells, boxes, a scripted line editor), the query lists and their grids, and
// the pages of a long printout.

#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/print/document.h"
#include "platform/print/output.h"
#include "bills/bill.h"
#include "bills/bill_query.h"
#include "bills/ui/query_lines.h"
#include "listing/list.h"
#include "listing/ui/listform.h"
#include "bills/billform.h"
#include "testdb.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QDialog;
class QTableView;
class QWidget;
class TbillForm;
class TlineEditorForm;
class TgrobalsForm;

// Verifies a check that returns what is wrong, empty when nothing is.
#define PTEST_VERIFY(check)                            \
    do {                                               \
        const QString ptestFailure = (check);          \
        QVERIFY2(ptestFailure.isEmpty(), qPrintable(ptestFailure)); \
    } while (false)

namespace ptest {

// ---- the test's day and operator --------------------------------------------------------------
inline const QDate kDay{2026, 12, 14};
inline const QString kSuper = QStringLiteral("超级用户");
// The footer text that printouts.footer sets.
inline const QString kFooter = QStringLiteral("样本页脚文字");

// ---- master data -----------------------------------------------------------------------------
struct Goods {
    QString code, name, shape, units;
    QVariant price;   // ck_inprice; none: null
    QVariant rate;    // rate_in
    QString barcode;  // txm_code
    QString place;    // hw_code
};
struct Department {
    QString name;
    QString shortCode;  // none: null
};
struct Person {
    QString name;
    QString department;
};
struct Supplier {
    QString code, name;
    QString address, tel, fax, contact;  // none: null
};

// Rows of the master tables, stored in this order; an empty list stores none.
struct MasterData {
    QList<Goods> goods;
    QList<Department> departments;
    QList<Person> staff;
    QStringList stores;
    QList<Supplier> suppliers;
    QString ownUnit;       // userunit; empty: none
    bool company = false;  // mycompany: 样本公司 with its address, e-mail, telephone and fax
    QString footer;        // the program.ini setting display/footer; empty: not set
};
// False, with a warning, when a row is refused.
bool seed(TestDb& t, const MasterData& m);

// The bill forms' world: the department 采购部 (short code cg), its handler
// 张三, the warehouse 总仓, the supplier C00001 华南五金, and the goods G1 螺丝
// (M6, 个, 2.5 at 17%) and G2 螺母 (M6, 个, 1.22, no tax).
MasterData billForms();
// The query lists' world: the goods G1 六角螺丝 (M6, 个) and G2 平垫圈 (D8, 片)
// without prices, the suppliers C00001 华东五金有限公司, C00002 华南电子公司
// and C00003 华东五金, the departments 采购部 (张三, 李四) and 工程部 (王五),
// the warehouse 总仓 and the own unit 本公司.
MasterData queryLists();
// The printouts' world: the goods of the query lists, the supplier C00001
// 华东五金有限公司, the warehouse 一号仓库, the own company, the own unit
// 本公司 and the footer kFooter.
MasterData printouts();

// ---- bills as the save receives them ------------------------------------------------------------
// A line: its money from quantity, price and tax rate.
QVariantMap line(const QString& goods, double num, double price, double rate = 0, const QString& remark = QString());
// A bill of the supplier C00001 that 李四 entered on its day for 采购部's
// handler 张三, into `store`; `header` adds or replaces header columns.
bill::Bill enteredBill(const QString& number, const QDate& date, const QString& store, const QList<QVariantMap>& lines,
                       const QVariantMap& header = {});
// Saves the bill; false, with a warning, when it is not saved.
bool storeBill(TgrobalsForm& g, const bill::Kind& kind, const bill::Bill& b);

// Several workstations at once: `writers` threads, each on a connection of
// its own, save `bills` bills each (made by `make` for the workstation's
// routines, its guard set) and count the saves stored and those refused
// with exactly `refusal`; anything else ends a workstation with its error.
struct ConcurrentSaves {
    int stored = 0;
    int refused = 0;
    QString error;  // the first workstation's error; empty: none
};
ConcurrentSaves saveConcurrently(const bill::Kind& kind, int writers, int bills,
                                 const std::function<bill::Bill(TgrobalsForm&)>& make, const QString& refusal);

// ---- the bill form without a window ---------------------------------------------------------------
// The form as `op` opens it, then on the test's day.
void open(TestDb& t, billform::BillForm& f, const QString& op = kSuper);

struct HeaderValues {
    QString department = QStringLiteral("采购部");
    QString handler = QStringLiteral("张三");
    QString store = QStringLiteral("总仓");
    QString partner = QStringLiteral("华南五金");
    QString partnerCode = QStringLiteral("C00001");
    // The department box's change, which proposes the number; false: the
    // department only, the number as it was.
    bool departmentBoxChange = true;
};
// The header as the operator fills it: the department, then the handler,
// the warehouse and the supplier.
void fillHeader(billform::BillForm& f, const HeaderValues& v = {});

// A bill saved through its form: the form `make` gives, as the superuser
// opens it on the test's day, on a new bill whose header is filled
// (fillHeader, then `ready` where given), the lines typed (goods, quantity)
// and "存盘" clicked, its question answered OK.  The form; *saved: whether
// the click stored the bill (lastSave() tells what).
std::unique_ptr<billform::BillForm> savedBill(TestDb& t,
                                              const std::function<std::unique_ptr<billform::BillForm>(TgrobalsForm&)>& make,
                                              const QList<std::pair<QString, double>>& lines, bool* saved,
                                              const std::function<void(billform::BillForm&)>& ready = {});

// A line typed into the grid: goods code, then quantity (and price, rate);
// the blank line takes it, else a new one.  The line's key.
QString typeLine(billform::BillForm& f, const QString& goods, const QVariant& num, const QVariant& price = QVariant(),
                 const QVariant& rate = QVariant());
// Quantity, price and rate typed into a line, each when given.
void typeNumbers(billform::BillForm& f, const QString& key, const QVariant& num, const QVariant& price = QVariant(),
                 const QVariant& rate = QVariant());
billform::Line lineOf(billform::BillForm& f, const QString& key);
// The key of the first line of the goods.
QString keyOf(billform::BillForm& f, const QString& goods);
// The goods of every line, in the grid's order.
QStringList goodsOf(billform::BillForm& f);

// A header change for a table of checks: column -> text.
QVariantMap columns(std::initializer_list<std::pair<const char*, QString>> change);
// Puts a change into the header: "code", "department", "name1", "store",
// "gfdm" (the supplier's name) and "explain"; other keys are the caller's.
void applyHeader(billform::BillForm& f, const QVariantMap& change);

// A kind's table of save checks, one row at a time: the bill on screen
// changed by `change`, then "存盘" must show `messages` in their order and
// save only when there are none.  What went otherwise; empty when all went
// as expected (PTEST_VERIFY).  The scripted dialogs of the test's database
// answer the boxes; what was shown before is forgotten.
QString expectChecks(billform::BillForm& f, const std::function<void(billform::BillForm&)>& change, const QStringList& messages);
// The same with a header change put in by applyHeader.
QString expectChecks(billform::BillForm& f, const QVariantMap& change, const QStringList& messages);

// ---- pickers ----------------------------------------------------------------------------------------
inline const QString kGoodsPicker = QStringLiteral("TwzdmselForm3");
inline const QString kSupplierPicker = QStringLiteral("TgfdmselForm");
inline const QString kBomPicker = QStringLiteral("TbomselForm");

// A picker stand-in that hands back codes, counting its showings in *shown.
plat::FormOpener handsBack(const QStringList& codes, int* shown = nullptr);
// The goods picker on the grid, handing back `codes`; what the form's slot says.
template <class Form>
auto pickGoods(Form& f, const QStringList& codes)
{
    plat::FormStandIn picker(kGoodsPicker, handsBack(codes));
    return f.DBGrid1DblClick();
}
// The supplier picker, handing back `codes`.
template <class Form>
void pickSupplier(Form& f, const QStringList& codes)
{
    plat::FormStandIn picker(kSupplierPicker, handsBack(codes));
    f.partnerBitBtnClick();
}

// ---- what is stored ----------------------------------------------------------------------------------
double stock(TestDb& t, const QString& goods, const QString& store = QStringLiteral("总仓"));
int count(TestDb& t, const QString& table);
// The texts the scripted dialogs showed, one a line.
QString shown(TestDb& t);
// What the scripted dialogs missed or did not expect, one a line.
QString problems(TestDb& t);
// A database made without schema started as the program starts it, and the
// superuser logged in (the road from the login).
void logInAsSuperuser(TestDb& t);
// The roads' world beside what a road chooses itself: a row in each master
// table the menu's gate counts (the unit 个, the colour 红, the own company
// 样本公司, the region 华南, the warehouse 总仓 in 一楼, the goods category
// C00001 五金, the supplier C00001 华南五金, the payment 现金 and the
// currency 人民币), and the department with its handler 张三, who may log in.
bool seedRoad(TestDb& t, const QString& department, const QString& shortCode);

// ---- the bill form's window --------------------------------------------------------------------------
// The window of a new bill of the kind, the superuser at work, shown and
// active; nullptr when it did not become active.
std::unique_ptr<TbillForm> shownWindow(TestDb& t, const bill::Kind& kind);
int column(TbillForm& f, const QString& name);
QString cell(TbillForm& f, int row, const QString& name);
// Types a cell of the grid as the operator does; false when refused.
bool typeCell(TbillForm& f, int row, const QString& name, const QString& text);
// Focus comes into a widget.
void enter(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason);
QStringList items(const QComboBox* box);
// What a grid does not show whole: "caption" per caption cut, "caption:
// text" per cell cut.
QStringList clippedCells(QTableView* grid);

// While it lives, a modal dialog the code under test shows is run here: the
// line editor is activated, counted in `shown` and handed to `edit` (then
// accepted); any other dialog is refused.  One at a time.
class ScriptedLineEditor {
public:
    ScriptedLineEditor();
    ~ScriptedLineEditor();
    ScriptedLineEditor(const ScriptedLineEditor&) = delete;
    ScriptedLineEditor& operator=(const ScriptedLineEditor&) = delete;

    std::function<void(TlineEditorForm&)> edit;
    int shown = 0;

private:
    static int run(QDialog* dialog);
};

// ---- query lists ------------------------------------------------------------------------------------
// The boxes of the purchasing queries' filters (gfdm, store, department with
// name1, status) as the list tables give them: "-" leaves a filter off, its box
// holding another value all the same (华东五金有限公司, 二号仓, 工程部 and
// 王五, 未完成); the handler goes with the department.
listing::Criteria criteria(const QDate& from, const QDate& to, const QString& supplier, const QString& store,
                           const QString& department, const QString& handler, const QString& status = QStringLiteral("-"));
// The numbers a kind's list holds after a query, in the list's order, and
// their count; {"failed"} when a statement fails.
QStringList listed(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& c, int* count);
// The rows of a kind's list after a query; false when it did not run.
bool listRows(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& c, plat::Rows* rows);
QStringList column(const QList<QSqlRecord>& rows, const QString& name);
QStringList column(const plat::Rows& rows, const QString& name);
// A grid's texts as shown: a column, a row, the captions.
QStringList gridColumn(const QTableView* grid, int column);
QStringList gridRow(const QTableView* grid, int row);
QStringList captions(const QTableView* grid);
// Today as a printout shows it.
QString today();

// A kind's query window as the registry opens it: the list frame's window
// over the kind's list, the bill's lines under it.
struct QueryWindow {
    QueryWindow(TgrobalsForm& g, const bill::Kind& kind);
    listing::ListForm form;
    bill::QueryLines* lines;
};

// 查询 on a query form over the days from `from` to `to`.
void showDays(listing::ListForm& f, const QDate& from, const QDate& to);
// 打印 on a query form: one job, the list titled `name`, read back into *pdf
// from a PDF of one A4 page; what is wrong, empty when nothing is.
QString printList(TestDb& t, listing::ListForm& f, const plat::print::RecordingPrintOutput& out, const QString& name, pdftext::Pdf* pdf);

// ---- printouts ------------------------------------------------------------------------------------------
// The registry's print form `form` shown for the stored bill `number`, its
// printing recorded in `out`; what the form returned.
std::optional<int> showPrintForm(const QString& form, const QString& number, plat::print::RecordingPrintOutput& out);

// ---- long printouts -------------------------------------------------------------------------------------
struct PageWalk {
    int details = 0;    // detail items reading `detail`
    int summaries = 0;  // summary items starting with "￥"
    QString failure;    // the first thing wrong; empty: none
};
// Walks every page of a document: each names its page number ("页码 n") and
// every text of `onEveryPage`; no item leaves the margins.
PageWalk walkPages(const plat::print::Document& doc, const QStringList& onEveryPage, const QString& detail = QStringLiteral("个"));

}  // namespace ptest
