/*
 * Shows the requisition journal in a dialog and lays it out for printing. A search turns the boxes
 * into a filter, passes it to the journal object held by the window, then reads that object's rows
 * and totals back into the grid and the total boxes. Printing and export go to the same journal
 * object, so changing a box without searching again does not change the rows they ask for; the
 * printout's warehouse text, however, is taken from its box at the moment of printing. The
 * warehouse and department lists are loaded on the first show, and closing the window ends the
 * journal's session through its FormClose.
 */
#include "inventory/ui/cout_lsz.h"

#include "bills/ui/bill_printout.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace plat::print;

namespace {

// The caption is decoded as UTF-8, the column name as Latin-1, so column names must stay plain
// ASCII.
struct GridColumn {
    const char* caption;
    const char* column;
};
// The order here is the order on screen. The header and the cells both walk this list, so one new
// entry adds both. Values are fetched from the record by name; a name the record lacks yields an
// invalid value, which cellText turns into a blank cell.
const QList<GridColumn> kGrid = {{"日期", "date1"},      {"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                 {"计量单位", "wz_unit"}, {"数量", "wz_num"},      {"单价", "wz_price"},   {"金额", "wz_money"},
                                 {"条形码", "txm_code"},  {"仓库", "store"},       {"单号", "code"},       {"部门", "department"},
                                 {"经手人", "name1"},     {"说明", "explain"},     {"备注", "remark"}};

// Formats one value by its column name, not by its database type: dates as 2024-03-05, the three
// figures through money::numberText, the rest as plain text. A null gives a blank cell and not a
// 0.
QString cellText(const QVariant& v, const QString& column)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (column == u"date1") {
        // If no valid date comes out, the stored text is shown as it is, so the operator still
        // sees something in the cell.
        const QDate d = plat::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    // A code held as the text 0012 does not enter this branch and keeps its leading zeros; a
    // column added to the test would pass through a double and lose them.
    if (column == u"wz_num" || column == u"wz_price" || column == u"wz_money")
        return money::numberText(v.toDouble());
    return v.toString();
}

QDateEdit* picker(QWidget* parent)
{
    // Both ends of the period start at today, so a search with untouched pickers covers a single
    // day.
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Without free typing the current text is one of the entries, or empty at index -1; filter()
    // relies on that to tell a choice from none.
    c->setEditable(false);
    return c;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the search
    // text would then press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds the widgets and fills the two boxes whose choices are fixed. What comes from the database
// waits for FormActivate, so constructing the window asks for no warehouse or department list.
Tout_lszForm::Tout_lszForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g), m_journal(g)
{
    setObjectName(QStringLiteral("Tout_lszForm"));
    setWindowTitle(QStringLiteral("领料流水账-") + TgrobalsForm::get_software_name());
    auto* outer = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    DateTimePicker1 = picker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = picker(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    ckCheckBox = new QCheckBox(QStringLiteral("仓库"), this);
    storeBox = list(this, "storeBox");
    departmentCheckBox = new QCheckBox(QStringLiteral("部门"), this);
    departmentBox = list(this, "departmentBox");
    name1Box = list(this, "name1Box");
    sortBox = list(this, "sortBox");
    sortBox->addItems(out_lsz::sorts());
    // Adding entries to an empty combo box selects the first. Going back to -1 leaves the sort
    // order unchosen, which findBitBtnClick tests for.
    sortBox->setCurrentIndex(-1);
    seleBox = list(this, "seleBox");
    seleBox->addItems(out_lsz::items());
    seleBox->setCurrentIndex(-1);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    top->addWidget(new QLabel(QStringLiteral("查询日期 从"), this), 0, 0);
    top->addWidget(DateTimePicker1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    top->addWidget(DateTimePicker2, 0, 3);
    top->addWidget(ckCheckBox, 0, 4);
    top->addWidget(storeBox, 0, 5);
    top->addWidget(departmentCheckBox, 1, 0);
    top->addWidget(departmentBox, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("经手人"), this), 1, 2);
    top->addWidget(name1Box, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("排序方式"), this), 1, 4);
    top->addWidget(sortBox, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("查询项目"), this), 2, 0);
    top->addWidget(seleBox, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("查询商品"), this), 2, 2);
    top->addWidget(nameEdit, 2, 3);
    outer->addLayout(top);

    QStringList captions;
    for (const GridColumn& c : kGrid)
        captions << QString::fromUtf8(c.caption);
    // Starts with no rows; showRows sets the row count after a search, while the column count
    // stays fixed by the caption list.
    DBGrid1 = new QTableWidget(0, int(captions.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(captions);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the next widget instead of walking through the cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setVisible(false);
    plat::fitColumns(DBGrid1);
    outer->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("注:数量或金额为负数表示退料"), this));
    tjLabel = new QLabel(this);
    tjLabel->setObjectName(QStringLiteral("tjLabel"));
    bottom->addWidget(tjLabel);
    bottom->addStretch();
    All_MoneyEdit = new QLineEdit(QStringLiteral("0"), this);
    All_MoneyEdit->setObjectName(QStringLiteral("All_MoneyEdit"));
    All_MoneyEdit->setReadOnly(true);
    all_numEdit = new QLineEdit(QStringLiteral("0"), this);
    all_numEdit->setObjectName(QStringLiteral("all_numEdit"));
    all_numEdit->setReadOnly(true);
    bottom->addWidget(new QLabel(QStringLiteral("合计金额"), this));
    bottom->addWidget(All_MoneyEdit);
    bottom->addWidget(new QLabel(QStringLiteral("合计数量"), this));
    bottom->addWidget(all_numEdit);
    outer->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    findBitBtn = button(QStringLiteral("查询"), "findBitBtn", this);
    printBitBtn = button(QStringLiteral("打印"), "printBitBtn", this);
    out_dataBitBtn = button(QStringLiteral("导出数据"), "out_dataBitBtn", this);
    quitBitBtn = button(QStringLiteral("退出"), "quitBitBtn", this);
    for (QPushButton* b : {findBitBtn, printBitBtn, out_dataBitBtn, quitBitBtn})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    resize(1000, 600);

    connect(findBitBtn, &QPushButton::clicked, this, &Tout_lszForm::findBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &Tout_lszForm::printBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &Tout_lszForm::out_dataBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::close);
    // Connected to the text and not to a click, so changes made in code, such as those in
    // FormActivate, also refresh the staff list.
    connect(departmentBox, &QComboBox::currentTextChanged, this, &Tout_lszForm::departmentBoxChange);
}

Tout_lszForm::~Tout_lszForm() = default;

void Tout_lszForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again whenever a hidden window is shown. The flag keeps FormActivate to
    // one run, since a second would append the warehouses and departments to the boxes again.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void Tout_lszForm::closeEvent(QCloseEvent* event)
{
    // The quit button arrives here too, through close(). The journal is closed before the base
    // class handles the event.
    m_journal.FormClose();
    QDialog::closeEvent(event);
}

void Tout_lszForm::FormActivate()
{
    // The journal has to start first. If it declines, the boxes stay empty and no message is given
    // from here.
    if (!m_journal.FormActivate())
        return;
    QStringList stores, departments;
    // Both lists must be read before either box is filled, so a failure leaves no half-filled
    // pair. The second query is skipped when the first fails, and one message covers both cases.
    if (!m_g.select11(QStringLiteral("CK"), QStringLiteral("storename"), &stores) ||
        !m_g.select11(QStringLiteral("department"), QStringLiteral("department"), &departments)) {
        plat::messageBox(msg::dbError());
        return;
    }
    storeBox->addItems(stores);
    storeBox->setCurrentIndex(-1);
    departmentBox->addItems(departments);
    // Filling the box selected its first department and thereby loaded that department's staff.
    // Setting -1 changes the text to empty, and departmentBoxChange then clears the staff again.
    departmentBox->setCurrentIndex(-1);
}

void Tout_lszForm::departmentBoxChange()
{
    // The staff of the department chosen; none before a department.
    name1Box->clear();
    if (departmentBox->currentText().isEmpty())
        return;
    QStringList staff;
    // The box was cleared beforehand, so after a failed query it stays empty and does not offer
    // staff of the department chosen earlier.
    if (!m_g.get_department_name(departmentBox->currentText(), &staff)) {
        plat::messageBox(msg::dbError());
        return;
    }
    // The blank entry lets the operator take back a name once chosen; it gives the same empty
    // handler text as index -1.
    name1Box->addItem(QString());
    name1Box->addItems(staff);
    name1Box->setCurrentIndex(-1);
}

out_lsz::Filter Tout_lszForm::filter() const
{
    out_lsz::Filter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    // The tick decides, not the box: a warehouse still showing in an unticked box is left out of
    // the filter. A ticked box with nothing chosen passes an empty text.
    if (ckCheckBox->isChecked())
        f.store = storeBox->currentText();
    // The handler hangs on the department's tick as well, because the names offered belong to the
    // chosen department. With the tick off, a name left in the box has no effect.
    if (departmentCheckBox->isChecked()) {
        f.department = departmentBox->currentText();
        f.handler = name1Box->currentText();
    }
    f.item = seleBox->currentText();
    f.text = nameEdit->text();
    f.sort = sortBox->currentText();
    return f;
}

void Tout_lszForm::findBitBtnClick()
{
    const out_lsz::Filter f = filter();
    // Tested before the journal is touched, so a refused search leaves the earlier rows and totals
    // on screen.
    if (f.sort.isEmpty()) {
        plat::messageBox(QStringLiteral("请选择排序方式"));
        return;
    }
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    m_journal.findBitBtnClick(f);
    // Must follow the search, as it reads its rows and totals from the journal and not from the
    // filter.
    showRows();
    tjLabel->setText(QStringLiteral("统计完毕"));
}

void Tout_lszForm::showRows()
{
    QList<QSqlRecord> rows;
    // A failed read is reported but does not end the method: the grid is still emptied below, so
    // lines of an earlier search do not stay behind the message.
    if (!m_journal.rows(&rows))
        plat::messageBox(msg::dbError());
    // Going down to 0 discards the old items. The new count has to be set before the loop, since
    // setItem needs its row to exist.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kGrid.size(); ++c) {
            const QString column = QString::fromLatin1(kGrid[c].column);
            // The table takes ownership of the item and deletes it when the row goes or the item
            // is replaced.
            DBGrid1->setItem(r, c, new QTableWidgetItem(cellText(rows[r].value(column), column)));
        }
    All_MoneyEdit->setText(m_journal.allMoney());
    all_numEdit->setText(m_journal.allNum());
}

void Tout_lszForm::printBitBtnClick() { out_lsz::print1(m_g, m_journal, storeBox->currentText()); }

void Tout_lszForm::out_dataBitBtnClick() { m_journal.out_dataBitBtnClick(); }

namespace out_lsz {

// Builds the page with named places for the labels. param and field are separate sets of names:
// param date1 is the start of the period in the title, field date1 is the day of one line in the
// table.
Report printLayout()
{
    using bill_print::labelled;
    Report r(paper(Paper::A4));
    r.setName(QStringLiteral("领料流水帐"));
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());
    Band& title = r.title(7);
    // The three labels share the width as 0 to 0.3, 0.3 to 0.5 and 0.55 to 1.0 of w, which leaves
    // a gap of 0.05 before the warehouse.
    labelled(title, 0, 0, w * 0.3, 5, QStringLiteral("查询日期： 从"), param(QStringLiteral("date1")));
    labelled(title, w * 0.3, 0, w * 0.2, 5, QStringLiteral("到"), param(QStringLiteral("date2")));
    labelled(title, w * 0.55, 0, w * 0.45, 5, QStringLiteral("储存仓库:"), param(QStringLiteral("store")));
    // Differs from the grid's cellText: a value that gives no valid date prints as a blank, not as
    // its stored text.
    const auto day = [](const QVariant& v) {
        const QDate d = plat::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    // The nine widths add up to 190 (20+20+30+22+10+18+16+22+32). To widen one column within the
    // same total, take the difference from another.
    Table t;
    t.col(QStringLiteral("日期"), field(QStringLiteral("date1")).format(day), 20);
    t.col(QStringLiteral("商品代码"), field(QStringLiteral("wz_code")), 20);
    t.col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 30);
    t.col(QStringLiteral("规格/型号"), field(QStringLiteral("wz_type")), 22);
    t.col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 10);
    t.col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 18, Qt::AlignRight);
    t.col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 16, Qt::AlignRight);
    t.col(QStringLiteral("金额"), field(QStringLiteral("wz_money")), 22, Qt::AlignRight);
    t.col(QStringLiteral("备注"), field(QStringLiteral("remark")), 32);
    t.cellStyle(TextStyle().box().shrink());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    // Four rows start at 1, 7, 13 and 19 and are 5 high, so the last ends at 24 within the band's
    // 26. A further row needs a higher band.
    Band& s = r.summary(26);
    labelled(s, 0, 1, w * 0.5, 5, QStringLiteral("小计：  数量"), param(QStringLiteral("all_num1")));
    labelled(s, w * 0.5, 1, w * 0.5, 5, QStringLiteral("金额"), param(QStringLiteral("all_money1")));
    labelled(s, 0, 7, w, 5, QStringLiteral("金额合计(大写)："), param(QStringLiteral("all_money2")));
    labelled(s, 0, 13, w * 0.5, 5, QStringLiteral("打印："), param(QStringLiteral("print_day")));
    s.text({0, 19, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

// Returns true once the preview has been asked for, and false after a message when the rows can't
// be read or there are none. The rows are tested first, so no layout or labels are made for an
// empty journal.
bool print1(TgrobalsForm& g, Journal& journal, const QString& storeText, PrintOutput& output)
{
    QList<QSqlRecord> rows;
    if (!journal.rows(&rows)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (rows.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    Report r = printLayout();
    const QVariantMap labels = printLabels(g, journal, storeText);
    // The keys from printLabels must match the param names in printLayout, such as titlename or
    // all_money2; that spelling is the link between the two.
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    output.preview(layout(r, RowSet::fromRecords(rows)));
    return true;
}

}  // namespace out_lsz

void registerOutLszForm(TgrobalsForm& g) { plat::registerModalForm<Tout_lszForm>(QStringLiteral("Tout_lszForm"), g); }
