// The bill frame over kinds that describe their form instead of subclassing
// it: header boxes laid out from the kind's field list (with or without a
// partner, a transfer's two warehouses), drop-downs filled from their
// sources, required boxes checked in the list's order, the payment button's
// caption, the line editor's boxes, sub-kinds sharing one pair of tables, and
// a transfer moving stock between its warehouses.  The loan and transfer
// kinds here are the tests' own, over the schema's loan and transfer tables.
#include "core/grobals.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "bills/billform.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "bill_fixture.h"
#include "waits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using billform::BillForm;
using namespace ptest;
using Field = bill::HeaderField;

// Lets the _data methods put a kind into a QTest column, since QFETCH reads it back through the
// meta type. The column holds a pointer, so a row refers to the one static kind and copies
// nothing.
Q_DECLARE_METATYPE(const bill::Kind*)

using bill::col;

namespace {

// These two strings do double duty in loan(): they are the sub-kind's value, which the tests read
// back from type1, and the keys that select the sign in the stock rule. Changing one in just one
// place would break the signOf lookup.
const QString kOut = QStringLiteral("借出");
const QString kIn = QStringLiteral("借入");
// The in-warehouse list of the transfer, a statement of the kind's own: the
// warehouses that hold no stock.
const QString kEmptyStores = QStringLiteral(
    "select storename from ck where storename not in (select store from kc_name_all where num>0) order by storename");

// Shorthand for one entry of a header list. The initialiser is positional, so the order of the
// arguments follows the order of the members of Field. The two empty braces are left for the
// fields that need more; transfer() sets items and sql on the returned value. An empty required
// text means the box gets no required check, as requiredChecksKeepTheListOrder shows for date1 and
// explain.
Field field(const char* column, const char* label, Field::Box box, Field::Source source, const char* required, int row, int at,
            int span = 1)
{
    return Field{col(column), QString::fromUtf8(label), box, source, {}, {}, QString::fromUtf8(required), row, at, span};
}

// A rule that computes nothing. apply still gets a callable, one that leaves the line's values as
// they were, so a caller can run it without asking whether the kind has money.
bill::MoneyRule noMoney()
{
    bill::MoneyRule r;
    r.apply = [](QVariantMap&) {};
    return r;
}

// What both test kinds share: their tables, no partner, no money, no line
// tools beyond the grid and the goods picker, the messages of their bill
// ("借货单"), and checks from their field list.
bill::Kind inventoryKind(const char* header, const char* lines, const char* workTemplate, const QString& noun,
                         const QList<Field>& fields)
{
    bill::Kind k;
    k.headerTable = col(header);
    k.lineTable = col(lines);
    // The part before the first underscore: "loan_name" gives "loan" and "chg_name" gives "chg".
    // The form class below is built from it, so the two kinds become TloanTestForm and
    // TchgTestForm.
    k.rightsKey = k.headerTable.section(u'_', 0, 0);
    k.word = noun + QStringLiteral("号");
    k.money = noMoney();
    bill::FormSpec& c = k.form;
    c.formClass = QStringLiteral("T%1TestForm").arg(k.rightsKey);
    c.caption = noun;
    c.templateTable = col(workTemplate);
    // The partner's members are cleared one by one, so the result does not depend on what a fresh
    // FormSpec holds. headerBoxesFollowTheKind expects both the partner box and its button to be
    // null for these kinds.
    c.partnerTable.clear();
    c.partnerColumn.clear();
    c.partnerPicker.clear();
    c.orderLabel.clear();
    c.barcode = false;
    c.bomPicker.clear();
    c.csv = false;
    c.helpForm.clear();
    // The grid shows more than is stored: name, type and unit appear here but not in the
    // lineColumns of either kind, which keep the goods code, the number and the remark, plus the
    // two warehouses for a transfer.
    c.columns = {{col("wz_code"), QStringLiteral("商品代码"), 18}, {col("wz_name"), QStringLiteral("商品名称"), 16},
                 {col("wz_type"), QStringLiteral("规格/型号"), 18}, {col("wz_unit"), QStringLiteral("计量单位"), 8},
                 {col("wz_num"), QStringLiteral("数量")},            {col("remark"), QStringLiteral("备注"), 30}};
    c.noBills = QStringLiteral("没有") + noun;
    c.emptyNumber = k.word + QStringLiteral("不能为空");
    c.notFound = QStringLiteral("没有你要查找的") + noun;
    c.fields = fields;
    // The order of this list matters: the stored-number check stands first, then the required
    // boxes in field order, then the tail. The assignment replaces whatever list the spec began
    // with, and the two additions extend it. For a loan the message reads 此借货单号已经存在，不能存盘, which
    // the sub-kind test compares word for word.
    c.checks = {{bill::Check::NumberStored, QStringLiteral("此%1已经存在，不能存盘").arg(k.word)}};
    c.checks += bill::requiredChecks(fields);
    c.checks += bill::tailChecks(k.word, true);
    return k;
}

// A loan bill of one sub-kind: 借出 takes stock out of the warehouse, 借入
// brings it in; both are kept in loan_name / loan_all.
bill::Kind loan(const QString& type)
{
    using B = Field::Box;
    using S = Field::Source;
    // The last two numbers of each field are its row and its place in the row. Both kinds use
    // places 0, 2 and 5, and the list order within a row runs left to right, so the captions come
    // out in the order that headerBoxesFollowTheKind expects.
    bill::Kind k = inventoryKind("loan_name", "loan_all", "LOAN1", QStringLiteral("借货单"),
                                 {
                                     field("date1", "借货日期", B::Date, S::None, "", 0, 0),
                                     field("code", "借货单号", B::Line, S::None, "借货单号空，不能存盘", 0, 2),
                                     field("department", "借货部门", B::DropDown, S::Departments, "借货部门空，不能存盘", 0, 5),
                                     field("name1", "经手人", B::DropDown, S::Staff, "经手人空，不能存盘", 1, 0),
                                     field("store", "仓库", B::DropDown, S::Stores, "仓库空，不能存盘", 1, 2),
                                     field("explain", "说明", B::Line, S::None, "", 1, 5),
                                     field("input_date", "录入日期", B::Date, S::None, "", 2, 0),
                                 });
    // code and type1 are not named here although the stored rows carry them, as
    // subKindsKeepTheirOwnBills reads both back. type1 is described by subKind below instead.
    k.headerColumns = {col("input_date"), col("name1"), col("input_name"), col("store"), col("explain"), col("department")};
    k.lineColumns = {col("wz_code"), col("wz_num"), col("remark")};
    // Both loans write to the same two tables, so this column and value are what tells their rows
    // apart in the header table and in the line table alike.
    k.subKind = {col("type1"), type};
    // The sign belongs to the sub-kind, not to the tables. Lending 2 pieces from an empty stock
    // gives -2, and borrowing 5 afterwards gives -2 + 5 = 3.
    k.stock = bill::StockRule::bySubKind({{kOut, -1, col("loan_out"), QStringLiteral("借出")}, {kIn, 1, col("loan_in"), QStringLiteral("归还")}});
    return k;
}

// A transfer: out of one warehouse into another, header and lines carrying both.
bill::Kind transfer()
{
    using B = Field::Box;
    using S = Field::Source;
    // This field and the next are completed before inventoryKind is called, because the list
    // copies them and the required checks are derived from it inside that call. A later change to
    // the local variables would reach neither.
    Field status = field("jd_status", "结算状况", B::DropDown, S::Fixed, "", 2, 0);
    status.items = {QStringLiteral("未结算"), QStringLiteral("已结算")};
    Field in = field("in_store", "转入仓库", B::DropDown, S::Sql, "转入仓库空，不能存盘", 1, 5);
    // With 10 pieces of G1 in 总仓 the statement leaves that warehouse out and yields 分仓 alone,
    // which is why the tests put goods into 总仓 before they open this list.
    in.sql = kEmptyStores;
    bill::Kind k = inventoryKind("chg_name", "chg_all", "CHG1", QStringLiteral("调拨单"),
                                 {
                                     field("date1", "调拨日期", B::Date, S::None, "", 0, 0),
                                     field("code", "调拨单号", B::Line, S::None, "调拨单号空，不能存盘", 0, 2),
                                     field("department", "部门", B::DropDown, S::Departments, "部门空，不能存盘", 0, 5),
                                     field("name1", "经手人", B::DropDown, S::Staff, "经手人空，不能存盘", 1, 0),
                                     field("out_store", "转出仓库", B::DropDown, S::Stores, "转出仓库空，不能存盘", 1, 2),
                                     in,
                                     status,
                                     field("explain", "说明", B::Line, S::None, "", 2, 2, 2),
                                     field("input_date", "录入日期", B::Date, S::None, "", 2, 5),
                                 });
    // The two warehouses must be named here as well as in the field list: the list lays out the
    // boxes, while these columns are what the transfer test reads back from chg_name.
    k.headerColumns = {col("input_date"), col("name1"),   col("input_name"), col("out_store"),
                       col("in_store"),   col("jd_status"), col("explain"),   col("department")};
    // The lines repeat both warehouses of the header. They take the place of a single store
    // column, hence lineStore is false below.
    k.lineColumns = {col("wz_code"), col("wz_num"), col("remark"), col("out_store"), col("in_store")};
    k.lineStore = false;
    // One saved line changes two stocks, first the warehouse it leaves, then the one it enters.
    // Moving 3 of 10 pieces leaves 10 - 3 = 7 in out_store and brings 0 + 3 = 3 to in_store.
    k.stock = bill::StockRule::transfer(col("out_store"), {col("chg_out"), QStringLiteral("转出")}, col("in_store"), {col("chg_in"), QStringLiteral("转入")});
    return k;
}

const bill::Kind& loanOut()
{
    // Built on the first call and kept until the program ends. The data rows store the address of
    // this object and the forms are made from a reference to it, so a kind returned by value would
    // not do.
    static const bill::Kind k = loan(kOut);
    return k;
}
const bill::Kind& loanIn()
{
    static const bill::Kind k = loan(kIn);
    return k;
}
const bill::Kind& transferKind()
{
    static const bill::Kind k = transfer();
    return k;
}
// The transfer on the standard header, captioned by its form's labels.
const bill::Kind& standardTransfer()
{
    // Starts from a full transfer and drops its field list, which makes the frame use the standard
    // header with the labels set below. The checks were derived from the list before it was
    // cleared, so they stay. The warehouses are still named by the column lists and the stock
    // rule, and the test expects a box for both.
    static const bill::Kind k = [] {
        bill::Kind k = transfer();
        k.form.fields.clear();
        k.form.dateLabel = QStringLiteral("调拨日期");
        k.form.numberLabel = QStringLiteral("调拨单号");
        k.form.handlerLabel = QStringLiteral("经手人");
        k.form.departmentLabel = QStringLiteral("部门");
        return k;
    }();
    return k;
}
// A sales return: the purchase return's form over the sales return's
// tables, its partner a customer chosen with the customer picker.
const bill::Kind& customerReturn()
{
    // The lambda changes a private copy, so the shared purchaseReturn() that other rows use stays
    // as it is.
    static const bill::Kind k = [] {
        bill::Kind k = purchasing::purchaseReturn();
        k.headerTable = col("toxf_name");
        k.lineTable = col("toxf_all");
        // Replaces the text inside the entries, so the partner column of the header list turns
        // from gfdm into xfdm. It has to agree with partnerColumn below, from which the test
        // builds its query on the stored bill.
        k.headerColumns.replaceInStrings(QStringLiteral("gfdm"), QStringLiteral("xfdm"));
        k.headerColumns.removeAll(QStringLiteral("in_code"));
        // The sign is +1 because goods that a customer brings back go into the warehouse.
        k.stock = bill::StockRule::store(1, col("toxf"), QStringLiteral("销售退货"));
        k.lineColumns = {col("wz_code"), col("wz_num"), col("wz_price"), col("remark"), col("wz_money")};
        k.form.formClass = QStringLiteral("TtoxfTestForm");
        k.form.templateTable = col("TOXF1");
        // Table, column and picker change together. If the table alone stayed that of the
        // suppliers, the code C00001, which exists on both sides in the test, would be given the
        // supplier's name.
        k.form.partnerTable = col("xfdm");
        k.form.partnerColumn = col("xfdm");
        k.form.partnerPicker = QStringLiteral("TxfdmselForm");
        k.form.partnerLabel = QStringLiteral("退货单位");
        // Replaces the checks taken over from the purchase return; the stored-number check is the
        // one that remains.
        k.form.checks = {{bill::Check::NumberStored, QStringLiteral("此退货单号已经存在，不能存盘")}};
        return k;
    }();
    return k;
}

// The stock-in bill with a receipt button and a line editor without prices.
const bill::Kind& receiptWithoutPrices()
{
    // Differs from the stock-in bill in two independent points, so one kind serves two tests: the
    // caption of the payment button, and an editor cut down to 6 of its 12 boxes.
    static const bill::Kind k = [] {
        bill::Kind k = purchasing::stockIn();
        k.form.paymentCaption = QStringLiteral("销售收款");
        k.form.editorBoxes = {col("wz_code"), col("wz_name"), col("wz_type"), col("wz_unit"), col("wz_num"), col("remark")};
        return k;
    }();
    return k;
}

void seed(TestDb& t)
{
    // Extends the fixture's data by a second warehouse, a second department and one person in it.
    // With a single entry of each, a drop-down that ignored its department or its statement could
    // not be told from a correct one.
    MasterData m = billForms();
    m.stores << QStringLiteral("分仓");
    m.departments << Department{QStringLiteral("仓储部"), QStringLiteral("cc")};
    m.staff << Person{QStringLiteral("王五"), QStringLiteral("仓储部")};
    QVERIFY(ptest::seed(t, m));
}

// The captions of the header panel, in the order they were laid out.
QStringList headerLabels(TbillForm& w)
{
    // The panel is found through the number box, which the frame lays out for these kinds.
    // children() keeps the order in which the labels were added and holds direct children alone,
    // so a label nested in a further widget would not be listed.
    QStringList out;
    QWidget* panel = w.CodeEdit->parentWidget();
    for (QObject* o : panel->children())
        if (auto* l = qobject_cast<QLabel*>(o))
            out << l->text();
    return out;
}

// The caption left of a box in the header's grid.
QString labelOf(TbillForm& w, QWidget* box)
{
    // Reads the cell directly left of the box's first column. For a box outside this grid the
    // position stays 0, 0, there is nothing at column -1, and the result is an empty string, as it
    // is when the neighbour is no label.
    QGridLayout* grid = qobject_cast<QGridLayout*>(w.CodeEdit->parentWidget()->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &columns);
    QLayoutItem* left = grid->itemAtPosition(row, column - 1);
    auto* l = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
    return l ? l->text() : QString();
}

// A bill of the form's kind: department, handler, warehouse(s), lines.
bool enterBill(BillForm& f, const QString& number, const QList<QPair<QString, double>>& lines)
{
    // The new bill must be started before its header is filled. The number comes after that and
    // replaces the one the form proposed; an empty argument keeps the proposal. Both warehouses go
    // into extra whatever the kind, and a loan does not list them among its columns. The result is
    // that of the save, so a refused bill gives false.
    f.appendBitBtnClick();
    fillHeader(f);
    f.header().extra.insert(col("out_store"), QStringLiteral("总仓"));
    f.header().extra.insert(col("in_store"), QStringLiteral("分仓"));
    if (!number.isEmpty())
        f.header().number = number;
    for (const auto& l : lines)
        typeLine(f, l.first, l.second);
    return f.okBitBtnClick();
}

}  // namespace

// The tests work at two levels: some drive a BillForm directly through its handlers, others a
// TbillForm window by mouse and keys. Those that store bills open their own TestDb, so the
// expected stock and row counts start from the seed and no test relies on another having run.
class TestDescribedKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the header from the field list ------------------------------------------------------------
    void headerBoxesFollowTheKind_data()
    {
        // The labels column gives the captions in layout order; an empty list skips that
        // comparison. In stores an empty caption means that the box must not exist at all.
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QStringList>("stores");  // the warehouse boxes' captions: store, out_store, in_store
        QTest::addColumn<QString>("payment");     // the payment button's caption; empty: none
        QTest::newRow("stock-in: the standard header")
            << &purchasing::stockIn()
            << QStringList{"进仓日期", "进仓单号", "采购人", "供货单位", "录入日期", "进仓仓库", "合计金额", "说明", "采购部门",
                           "进货订单号导入", "条形码扫描"}
            << true << QStringList{"进仓仓库", "", ""} << QStringLiteral("进仓付款");
        QTest::newRow("purchase return: no order import, no payment")
            << &purchasing::purchaseReturn()
            << QStringList{"退货日期", "退货单号", "经手人", "供货单位", "录入日期", "储存仓库", "合计金额", "说明", "部门",
                           "条形码扫描"}
            << true << QStringList{"储存仓库", "", ""} << QString();
        // This row is about the caption of the button. Its labels are left empty because the first
        // row already checks the same header.
        QTest::newRow("a receipt caption") << &receiptWithoutPrices() << QStringList{} << true << QStringList{"进仓仓库", "", ""}
                                           << QStringLiteral("销售收款");
        QTest::newRow("loan: its own list, no partner")
            << &loanOut() << QStringList{"借货日期", "借货单号", "借货部门", "经手人", "仓库", "说明", "录入日期"} << false
            << QStringList{"仓库", "", ""} << QString();
        QTest::newRow("transfer: its own list, two warehouses")
            << &transferKind()
            << QStringList{"调拨日期", "调拨单号", "部门", "经手人", "转出仓库", "转入仓库", "结算状况", "说明", "录入日期"} << false
            << QStringList{"", "转出仓库", "转入仓库"} << QString();
        // The same transfer as in the row above, but without a field list: the captions now follow
        // the standard order, with 录入日期 straight after the handler and an amount box that the list
        // did not have.
        QTest::newRow("transfer: the standard header has both warehouses")
            << &standardTransfer()
            << QStringList{"调拨日期", "调拨单号", "经手人", "录入日期", "转出仓库", "转入仓库", "合计金额", "说明", "部门"} << false
            << QStringList{"", "转出仓库", "转入仓库"} << QString();
    }
    void headerBoxesFollowTheKind()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QStringList, labels);
        QFETCH(bool, partner);
        QFETCH(QStringList, stores);
        QFETCH(QString, payment);
        TestDb t;
        TESTDB_VERIFY(t);
        // The window takes ownership of the BillForm. It is declared after t and so destroyed
        // before it, which matters because both refer to t.g().
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), *kind));
        if (!labels.isEmpty())
            QCOMPARE(headerLabels(w), labels);
        // A box the kind does not have is a null pointer, not a hidden widget, so code using these
        // members has to test them first.
        QCOMPARE(w.partnerEdit != nullptr, partner);
        QCOMPARE(w.partnerBitBtn != nullptr, partner);
        if (partner) {
            QVERIFY(w.partnerEdit->isReadOnly());
            QCOMPARE(labelOf(w, w.partnerEdit), kind->form.partnerLabel);
        }
        // The order must match the stores column: store, out_store, in_store.
        const QList<QComboBox*> boxes = {w.storeBox, w.out_storeBox, w.in_storeBox};
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i] != nullptr, !stores[i].isEmpty());
            if (boxes[i])
                QCOMPARE(labelOf(w, boxes[i]), stores[i]);
        }
        // The members the handlers use are the boxes of the list.
        QCOMPARE(w.box(QStringLiteral("code")), static_cast<QWidget*>(w.CodeEdit));
        QCOMPARE(w.box(QStringLiteral("department")), static_cast<QWidget*>(w.departmentBox));
        // The list is asked of the bill, not of the kind, because kinds with the standard header,
        // such as standardTransfer(), have no list of their own to look in.
        QCOMPARE(labelOf(w, w.CodeEdit), bill::findField(w.bill().fields(), QStringLiteral("code"))->label);
        QCOMPARE(w.paymentBitBtn != nullptr, !payment.isEmpty());
        if (w.paymentBitBtn)
            QCOMPARE(w.paymentBitBtn->text(), payment);
    }

    // ---- the partner's side --------------------------------------------------------------------------
    void partnerSideIsTheKinds_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("supplier") << &purchasing::stockIn() << "TgfdmselForm" << "C00001" << "华南五金";
        QTest::newRow("customer") << &customerReturn() << "TxfdmselForm" << "K00001" << "东方商场";
    }
    void partnerSideIsTheKinds()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, picker);
        QFETCH(QString, code);
        QFETCH(QString, name);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // A customer of the same code as the supplier: the kind's table names it.
        QVERIFY(t.db().exec(QStringLiteral("insert into xfdm (code, unitname) values (?, ?), (?, ?)"),
                            {QStringLiteral("K00001"), QStringLiteral("东方商场"), QStringLiteral("C00001"), QStringLiteral("客户甲")}));
        // The operator is set before the window is built and activated, so the form never runs
        // without one.
        t.g().setOperator(kSuper);
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), *kind));
        w.FormActivate();
        w.departmentBox->setEditText(QStringLiteral("采购部"));
        w.name1Box->setEditText(QStringLiteral("张三"));
        w.storeBox->setEditText(QStringLiteral("总仓"));
        int shownPicker = 0;
        {
            plat::FormStandIn other(picker == u"TgfdmselForm" ? QStringLiteral("TxfdmselForm") : QStringLiteral("TgfdmselForm"),
                                    handsBack({QStringLiteral("C00001")}));
            plat::FormStandIn stand(picker, handsBack({code}, &shownPicker));
            QTest::mouseClick(w.partnerBitBtn, Qt::LeftButton);
        }
        QCOMPARE(shownPicker, 1);
        QCOMPARE(w.partnerEdit->text(), name);
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_num"), QStringLiteral("2")));
        const QString number = w.CodeEdit->text();
        // Forgets earlier messages, so the check after the click speaks for the save alone.
        t.dialogs().reset();
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));
        const QString column = kind->form.partnerColumn;
        // Column and table names cannot be bound as parameters, so they are put into the text from
        // the kind; the number is bound.
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(column, kind->headerTable), {number}).toString(), code);
        // The stored bill names its partner from the kind's table.
        QTest::mouseClick(w.firstBitBtn, Qt::LeftButton);
        QCOMPARE(w.bill().state(), BillForm::State::Stored);
        QCOMPARE(w.partnerEdit->text(), name);
        QVERIFY(!w.partnerBitBtn->isEnabled());
    }

    void requiredChecksKeepTheListOrder()
    {
        // Of the nine fields of the transfer five have a message. date1, jd_status, explain and
        // input_date have none and therefore yield no check.
        const QList<bill::Check> checks = bill::requiredChecks(transferKind().form.fields);
        QStringList columns;
        for (const bill::Check& c : checks) {
            QCOMPARE(c.kind, bill::Check::Required);
            columns << c.column;
        }
        QCOMPARE(columns, (QStringList{"code", "department", "name1", "out_store", "in_store"}));
        // The index counts checks, not fields: out_store is entry 4 of the field list, but date1
        // before it gives no check, so it is check 3.
        QCOMPARE(checks[3].message, QStringLiteral("转出仓库空，不能存盘"));
    }

    // ---- drop-downs from their sources -------------------------------------------------------------------
    void dropDownsOfferTheirSource_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("told");
        QTest::newRow("departments") << "department" << "" << QStringList{"采购部", "仓储部"} << "";
        QTest::newRow("warehouses") << "out_store" << "" << QStringList{"总仓", "分仓"} << "";
        QTest::newRow("a statement of the kind") << "in_store" << "" << QStringList{"分仓"} << "";
        QTest::newRow("the staff of the department") << "name1" << "仓储部" << QStringList{"王五"} << "";
        // Without a department there is no staff to offer: the list stays empty and the operator
        // is told why. The other rows expect silence.
        QTest::newRow("staff without department") << "name1" << "" << QStringList{} << "请先选择部门";
        QTest::newRow("a fixed list") << "jd_status" << "" << QStringList{"未结算", "已结算"} << "";
    }
    void dropDownsOfferTheirSource()
    {
        QFETCH(QString, column);
        QFETCH(QString, department);
        QFETCH(QStringList, items);
        QFETCH(QString, told);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        // Puts stock into 总仓, so that the in_store row can tell the kind's statement, which skips
        // it, from the plain warehouse list, which offers both.
        QVERIFY(t.g().inserttokc_name_all(QStringLiteral("G1"), QStringLiteral("总仓"), 10));
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), transferKind()));
        w.FormActivate();
        // Must come before the box is entered, since the staff list is read for the department
        // that stands in the header at that moment.
        w.departmentBox->setEditText(department);
        QComboBox* box = w.comboBox(column);
        QVERIFY(box);
        t.dialogs().reset();
        enter(box);
        // The qualified name is needed because the fetched variable items hides the function of
        // the same name.
        QCOMPARE(ptest::items(box), items);
        QCOMPARE(shown(t), told);
        // Filling the list must not choose an entry: the box stays empty until the operator picks
        // one.
        QCOMPARE(box->currentText(), QString());
    }

    // ---- sub-kinds -----------------------------------------------------------------------------------------
    void subKindsKeepTheirOwnBills_data()
    {
        // Both orders are run, so that neither sub-kind passes merely by being the first to write
        // to the shared tables.
        QTest::addColumn<const bill::Kind*>("first");
        QTest::addColumn<const bill::Kind*>("second");
        QTest::newRow("借出, then 借入") << &loanOut() << &loanIn();
        QTest::newRow("借入, then 借出") << &loanIn() << &loanOut();
    }
    void subKindsKeepTheirOwnBills()
    {
        QFETCH(const bill::Kind*, first);
        QFETCH(const bill::Kind*, second);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The signs are taken from the kinds' own rule, which lets one body serve both rows.
        const double firstSign = first->stock.signOf(first->subKind.value);
        const double secondSign = second->stock.signOf(second->subKind.value);

        BillForm a(t.g(), *first);
        open(t, a);
        QVERIFY(enterBill(a, QString(), {{QStringLiteral("G1"), 2}}));
        const QString taken = a.lastSave().number;
        QVERIFY(!taken.isEmpty());
        QCOMPARE(t.scalar(QStringLiteral("select type1 from loan_name where code=?"), {taken}).toString(), first->subKind.value);
        QCOMPARE(t.scalar(QStringLiteral("select type1 from loan_all where code=?"), {taken}).toString(), first->subKind.value);
        QCOMPARE(stock(t, QStringLiteral("G1")), firstSign * 2);

        // The other sub-kind's form: its day is empty; the number shows the
        // first bill's lines, read-only, without its header.
        BillForm b(t.g(), *second);
        open(t, b);
        QVERIFY(b.dayList().isEmpty());
        QCOMPARE(b.state(), BillForm::State::Blank);
        t.dialogs().reset();
        b.header().number = taken;
        b.findBitBtnClick();
        QCOMPARE(b.state(), BillForm::State::Stored);
        QVERIFY(!b.editable());
        QCOMPARE(shown(t), QString());
        QCOMPARE(goodsOf(b), QStringList{QStringLiteral("G1")});
        QVERIFY(b.header().store.isEmpty());

        // Numbers are unique over both sub-kinds: its number test refuses
        // the first bill's number, and nothing is stored.
        t.dialogs().reset();
        QVERIFY(!enterBill(b, taken, {{QStringLiteral("G1"), 5}}));
        QCOMPARE(shown(t), QStringLiteral("此借货单号已经存在，不能存盘"));
        QCOMPARE(count(t, QStringLiteral("loan_name")), 1);
        // The number after the refused one is free over both sub-kinds, so the second bill is
        // stored under exactly this number, which the renumbered flag confirms.
        const QString next = TgrobalsForm::codenext(taken);
        t.dialogs().reset();
        QVERIFY(enterBill(b, next, {{QStringLiteral("G1"), 5}}));
        QVERIFY(!b.lastSave().renumbered);
        QCOMPARE(b.lastSave().number, next);
        QCOMPARE(count(t, QStringLiteral("loan_name")), 2);
        QCOMPARE(t.scalar(QStringLiteral("select type1 from loan_name where code=?"), {next}).toString(), second->subKind.value);
        // With 借出 first this is -2 + 5 = 3, with 借入 first 2 - 5 = -3.
        QCOMPARE(stock(t, QStringLiteral("G1")), firstSign * 2 + secondSign * 5);

        // Each form's day lists its own bills; a stored bill of its own
        // sub-kind is refused under its number.
        QVERIFY(b.find_date(kDay));
        QCOMPARE(b.dayList(), QStringList{next});
        QVERIFY(a.find_date(kDay));
        QCOMPARE(a.dayList(), QStringList{taken});
        a.header().number = taken;
        a.findBitBtnClick();
        QCOMPARE(a.state(), BillForm::State::Stored);
        QCOMPARE(goodsOf(a), QStringList{QStringLiteral("G1")});
        QCOMPARE(lineOf(a, keyOf(a, QStringLiteral("G1"))).value(QStringLiteral("wz_num")).toDouble(), 2.0);
        // A stored bill is on show, so a new one has to be started before anything is typed. It
        // then gets the taken number on purpose, with other goods than the stored bill has.
        a.appendBitBtnClick();
        fillHeader(a);
        a.header().number = taken;
        typeLine(a, QStringLiteral("G2"), 1);
        t.dialogs().reset();
        QVERIFY(!a.okBitBtnClick());
        QCOMPARE(shown(t), QStringLiteral("此借货单号已经存在，不能存盘"));
    }

    void findNumberLooksInTheFormsSubKind_data()
    {
        QTest::addColumn<const bill::Kind*>("window");
        QTest::addColumn<bool>("own");
        QTest::newRow("its own sub-kind") << &loanOut() << true;
        QTest::newRow("the other sub-kind") << &loanIn() << false;
    }
    // The number of the form's own sub-kind loads the bill; a number of the
    // other sub-kind shows that bill's lines read-only, without its header.
    void findNumberLooksInTheFormsSubKind()
    {
        QFETCH(const bill::Kind*, window);
        QFETCH(bool, own);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // The stored bill is a 借出 in both rows; what varies is the window that looks for it.
        BillForm lent(t.g(), loanOut());
        open(t, lent);
        QVERIFY(enterBill(lent, QString(), {{QStringLiteral("G1"), 2}}));
        const QString number = lent.lastSave().number;

        t.g().setOperator(kSuper);
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), *window));
        w.FormActivate();
        // Another day: the bill is found by its number alone.
        w.DateTimePicker1->setDate(kDay.addDays(-3));
        w.CodeEdit->clear();
        QTest::keyClicks(w.CodeEdit, number);
        t.dialogs().reset();
        QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        QCOMPARE(w.bill().state(), BillForm::State::Stored);
        QCOMPARE(shown(t), QString());
        QCOMPARE(w.linesModel()->rowCount(), 1);
        QCOMPARE(cell(w, 0, QStringLiteral("wz_code")), QStringLiteral("G1"));
        QVERIFY(!w.okBitBtn->isEnabled());
        QVERIFY(!w.bill().editable());
        // Finding its own bill moves the date to that of the bill. For the other sub-kind the
        // header is not loaded, so the date set above stays and the warehouse remains empty.
        QCOMPARE(w.DateTimePicker1->date(), own ? kDay : kDay.addDays(-3));
        QCOMPARE(w.storeBox->currentText(), own ? QStringLiteral("总仓") : QString());
        if (own)
            return;
        // A number that no bill has is not found.
        w.CodeEdit->clear();
        QTest::keyClicks(w.CodeEdit, QStringLiteral("JH-2612140099"));
        t.dialogs().reset();
        QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        QCOMPARE(w.bill().state(), BillForm::State::NotFound);
        QCOMPARE(shown(t), QStringLiteral("没有你要查找的借货单"));
        QCOMPARE(w.linesModel()->rowCount(), 0);
    }

    void requiredBoxesOfTheList_data()
    {
        QTest::addColumn<QString>("empty");  // the header column left empty
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("complete") << QString() << QStringList{};
        QTest::newRow("department") << "department" << QStringList{"借货部门空，不能存盘"};
        QTest::newRow("handler") << "name1" << QStringList{"经手人空，不能存盘"};
        QTest::newRow("warehouse") << "store" << QStringList{"仓库空，不能存盘"};
    }
    void requiredBoxesOfTheList()
    {
        QFETCH(QString, empty);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), loanOut());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f);
        typeLine(f, QStringLiteral("G1"), 1);
        // The bill is complete apart from the one column that the map overrides with an empty
        // text. In the first row the map is empty, nothing is overridden, and no message is
        // expected.
        PTEST_VERIFY(expectChecks(f, empty.isEmpty() ? QVariantMap() : QVariantMap{{empty, QString()}}, messages));
    }

    // ---- the transfer --------------------------------------------------------------------------------------
    void transferMovesStockBetweenItsWarehouses()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        // Gives the transfer something to move, and makes 分仓 the one warehouse that the in_store
        // list offers.
        QVERIFY(t.g().inserttokc_name_all(QStringLiteral("G1"), QStringLiteral("总仓"), 10));
        t.g().setOperator(kSuper);
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), transferKind()));
        w.FormActivate();
        // The operator fills the header: each drop-down offers its list.
        enter(w.departmentBox);
        w.departmentBox->setCurrentIndex(w.departmentBox->findText(QStringLiteral("采购部")));
        // Kept before saving, because the queries below look up the stored rows by this number.
        const QString number = w.CodeEdit->text();
        QVERIFY(number.startsWith(u"CG-"));
        // The handler is chosen after the department, since the staff list depends on it. The
        // choices go through findText, which gives -1 and so an empty box if the list lacks the
        // entry.
        enter(w.name1Box);
        w.name1Box->setCurrentIndex(w.name1Box->findText(QStringLiteral("张三")));
        enter(w.out_storeBox);
        w.out_storeBox->setCurrentIndex(w.out_storeBox->findText(QStringLiteral("总仓")));
        enter(w.in_storeBox);
        w.in_storeBox->setCurrentIndex(w.in_storeBox->findText(QStringLiteral("分仓")));
        QComboBox* status = w.comboBox(QStringLiteral("jd_status"));
        enter(status);
        status->setCurrentIndex(status->findText(QStringLiteral("未结算")));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeCell(w, 0, QStringLiteral("wz_num"), QStringLiteral("3")));
        t.dialogs().reset();
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().shownTexts().isEmpty(), qPrintable(shown(t)));

        // Header and line carry both warehouses; the stock moved.
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select out_store, in_store, jd_status, name1 from chg_name where code=?"), {number}, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("总仓"));
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("分仓"));
        QCOMPARE(rows[0].value(2).toString(), QStringLiteral("未结算"));
        QCOMPARE(rows[0].value(3).toString(), QStringLiteral("张三"));
        QVERIFY(t.db().select(QStringLiteral("select out_store, in_store, wz_num from chg_all where code=?"), {number}, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("总仓"));
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("分仓"));
        QCOMPARE(rows[0].value(2).toDouble(), 3.0);
        // Out of 10 pieces 3 have moved: 10 - 3 = 7 remain, and the other warehouse, empty before,
        // holds 3.
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("总仓")), 7.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("分仓")), 3.0);

        // The stored bill shows its warehouses again, read-only.
        QTest::mouseClick(w.firstBitBtn, Qt::LeftButton);
        QCOMPARE(w.bill().state(), BillForm::State::Stored);
        QCOMPARE(w.CodeEdit->text(), number);
        QCOMPARE(w.out_storeBox->currentText(), QStringLiteral("总仓"));
        QCOMPARE(w.in_storeBox->currentText(), QStringLiteral("分仓"));
        QCOMPARE(status->currentText(), QStringLiteral("未结算"));
        QVERIFY(!w.out_storeBox->isEnabled());
        QVERIFY(!w.in_storeBox->isEnabled());
        // "增加一张单": a new bill keeping the warehouses, open for changes.
        QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
        QCOMPARE(w.bill().state(), BillForm::State::New);
        QVERIFY(w.out_storeBox->isEnabled());
        QCOMPARE(w.out_storeBox->currentText(), QStringLiteral("总仓"));
        // 分仓 holds 3 pieces by now, so kEmptyStores would no longer return it. The box shows it
        // because the value is carried over from the bill before, not because it was chosen from
        // the list again.
        QCOMPARE(w.in_storeBox->currentText(), QStringLiteral("分仓"));
    }

    void transferNeedsBothWarehouses_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("out") << "out_store" << "转出仓库空，不能存盘";
        QTest::newRow("in") << "in_store" << "转入仓库空，不能存盘";
    }
    void transferNeedsBothWarehouses()
    {
        QFETCH(QString, empty);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        BillForm f(t.g(), transferKind());
        open(t, f);
        f.appendBitBtnClick();
        fillHeader(f);
        f.header().extra.insert(col("out_store"), QStringLiteral("总仓"));
        f.header().extra.insert(col("in_store"), QStringLiteral("分仓"));
        // The key is already in the map, so this insert replaces its value. Both warehouses are
        // filled first to make sure that the emptied one is the sole cause of the message.
        f.header().extra.insert(empty, QString());
        typeLine(f, QStringLiteral("G1"), 1);
        t.dialogs().reset();
        QVERIFY(!f.okBitBtnClick());
        QCOMPARE(shown(t), message);
        QCOMPARE(count(t, QStringLiteral("chg_name")), 0);
    }

    // ---- the line editor's boxes ------------------------------------------------------------------------------
    void lineEditorShowsTheKindsBoxes_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("every box") << &purchasing::stockIn() << QStringList{};
        QTest::newRow("tax in the amount") << &purchasing::purchaseReturn() << QStringList{"tax_money", "all_money"};
        // hw_code is hidden together with the price boxes because the kind's editorBoxes does not
        // name it.
        QTest::newRow("no prices")
            << &receiptWithoutPrices() << QStringList{"wz_price", "tax_rate", "wz_money", "tax_money", "all_money", "hw_code"};
    }
    void lineEditorShowsTheKindsBoxes()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QStringList, hidden);
        TestDb t;
        TESTDB_VERIFY(t);
        seed(t);
        t.g().setOperator(kSuper);
        TbillForm w(t.g(), std::make_unique<BillForm>(t.g(), *kind));
        w.FormActivate();
        // The editor works on w, so it is declared after it and destroyed before it.
        TlineEditorForm e(w, &w);
        const QList<QPair<QString, QLineEdit*>> boxes = {
            {"wz_code", e.wz_codeEdit},     {"wz_name", e.wz_nameEdit},   {"wz_type", e.wz_typeEdit},
            {"wz_unit", e.wz_unitEdit},     {"hw_code", e.hw_codeEdit},   {"wz_num", e.wz_numEdit},
            {"wz_price", e.wz_priceEdit},   {"tax_rate", e.tax_rateEdit}, {"wz_money", e.wz_moneyEdit},
            {"tax_money", e.tax_moneyEdit}, {"all_money", e.all_moneyEdit}, {"remark", e.remarkEdit}};
        // isHidden() tells whether a box was hidden explicitly. isVisible() would be false for the
        // whole set here, since the editor itself is not shown yet.
        for (const auto& [column, box] : boxes)
            QVERIFY2(box->isHidden() == hidden.contains(column), qPrintable(column));
        // The table above has 12 boxes, so the kind without prices, with 6 hidden, must report 12
        // - 6 = 6.
        QCOMPARE(bill::editorBoxes(*kind).size(), 12 - hidden.size());
        // Enter goes on to the next box shown.
        e.show();
        // The key is sent after the window has come up, because moving the focus relies on boxes
        // that are really visible.
        QVERIFY(QTest::qWaitForWindowExposed(&e, testwait::limitMs()));
        e.wz_numEdit->setFocus();
        QTest::keyClick(e.wz_numEdit, Qt::Key_Return);
        // With prices the box after the number is the price. Without them the hidden boxes in
        // between are skipped and the focus lands on the remark.
        QWidget* next = hidden.contains(QStringLiteral("wz_price")) ? static_cast<QWidget*>(e.remarkEdit) : e.wz_priceEdit;
        QCOMPARE(e.focusWidget(), next);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestDescribedKinds)
#include "tst_described_kinds.moc"
