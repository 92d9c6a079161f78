/*
 * Runs the retail till window and lays out its two paper slips. Keys and clicks become steps on
 * the RetailBill in m_bill, mostly through act(), and refresh() then rewrites the boxes from the
 * bill. collect() goes the other way: it copies the header boxes into the bill, and typed text it
 * has not taken is lost at the next refresh(). m_filling is set while code fills the boxes, so
 * that their change signals are not taken for the operator's. For printing, the bill calls back
 * with a Slip or Summary, which becomes text lines for the printer.
 */
#include "sales/ui/cshow_ls.h"

#include "core/grobals.h"
#include "core/money.h"
#include "core/settings.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/print/slip.h"
#include "platform/text.h"
#include "platform/ui/qtdialogs.h"
#include "platform/dialogs.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using plat::print::padColumns;

namespace {

QString num(double v) { return money::numberText(v); }

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A null shows as "0" here, while text() leaves it empty; the entry boxes use this one for
// quantity, price and amount.
QString numText(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : num(v.toDouble()); }

}  // namespace

// ---- the slips ------------------------------------------------------------------------

QStringList retailSlipLines(const sales::Slip& s)
{
    QStringList lines = {s.company + QStringLiteral("小票"),
                         QString(),
                         QStringLiteral("台号:") + s.counter + QStringLiteral(" 收银:") + s.cashier + QStringLiteral(" 核价:") + s.cashier,
                         s.printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" No:") + s.number,
                         QString(19, u'='),
                         QStringLiteral(" 品名       数量   合计")};
    // The name fills 13 columns (a longer one gets two blanks), the quantity 7.
    for (const sales::SlipLine& l : s.lines)
        lines << padColumns(l.name + u' ', 12) + u' ' + padColumns(num(l.quantity), 6) + u' ' + num(l.money);
    // The stream operator appends one list entry for each operand, so the text joined with + stays
    // on one slip line and each << begins a new one.
    lines << QString(20, u'-') << QStringLiteral(" 总数量:") + num(s.quantity) + QStringLiteral("   总金额:") + num(s.total) + u'元'
          << QStringLiteral(" 实收:") + num(s.received) + QStringLiteral("元   找款:") + num(s.change) + u'元' << QString()
          << QStringLiteral("小票是退货唯一凭证请保留");
    return lines;
}

// The category takes 12 columns and a blank, the quantity 5 and a blank, so the amounts start in
// column 20 as long as both fit their width.
QStringList summarySlipLines(const sales::Summary& s)
{
    QStringList lines = {QString(), s.company + QStringLiteral("汇总"), s.day.toString(QStringLiteral("yyyy-MM-dd")),
                         QStringLiteral("商品类别   数量   金额")};
    for (const sales::SummaryLine& l : s.lines)
        lines << padColumns(l.category, 12) + u' ' + padColumns(num(l.quantity), 5) + u' ' + num(l.money);
    lines << QString(17, u'-') << QStringLiteral(" 总数量:") + num(s.quantity) + QStringLiteral("  总金额:") + num(s.money) + u'元';
    return lines;
}

bool printSlipLines(const QStringList& lines)
{
    plat::print::SlipSetup setup;
    const double width = settings::value(QStringLiteral("slip/width_mm")).toDouble();
    if (width > 0)
        setup.widthMm = width;
    return plat::print::printOutput().print(plat::print::layoutSlip(lines, setup), settings::value(QStringLiteral("slip/printer")));
}

// ---- the window -------------------------------------------------------------------------

Tshow_lsForm::Tshow_lsForm(TgrobalsForm& g, QWidget* parent)
    : QDialog(parent), m_g(g), m_bill(std::make_unique<sales::RetailBill>(g))
{
    setObjectName(QStringLiteral("Tshow_lsForm"));
    // build() reads the grid columns from the bill's config(), so m_bill has to exist before this
    // call. The boxes get their values later, in FormActivate().
    build();
}

Tshow_lsForm::~Tshow_lsForm() = default;

void Tshow_lsForm::build()
{
    // Each box made here gets the window as its event filter. Without that, keyOf() would not see
    // its Enter and arrow keys.
    const auto line = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->installEventFilter(this);
        return e;
    };
    // The lists start empty and are filled when the operator enters a box. Being editable lets
    // setCurrentText() in refresh() show a value that is not in the list; a box that is not
    // editable would ignore it.
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->installEventFilter(this);
        c->setMinimumContentsLength(10);
        return c;
    };
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter in an entry box could press one of
        // them. Here Enter moves along the till's boxes instead.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        return b;
    };
    const auto label = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), this); };

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setEnabled(false);
    inputDateTimePicker = new QDateEdit(this);
    inputDateTimePicker->setObjectName(QStringLiteral("inputDateTimePicker"));
    inputDateTimePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    inputDateTimePicker->setCalendarPopup(true);
    tableEdit = line("tableEdit");
    sfk_lxBox = combo("sfk_lxBox");
    departmentBox = combo("departmentBox");
    storeBox = combo("storeBox");
    sfkBox = combo("sfkBox");
    sfk_sourceBox = combo("sfk_sourceBox");
    xfmcEdit = line("xfmcEdit", true);
    NewxfdmBitBtn = button("NewxfdmBitBtn", "选择");

    auto* head = new QGridLayout;
    head->addWidget(label("销售日期"), 0, 0);
    head->addWidget(DateTimePicker1, 0, 1);
    head->addWidget(label("录入日期"), 0, 2);
    head->addWidget(inputDateTimePicker, 0, 3);
    head->addWidget(label("收款台编号"), 0, 4);
    head->addWidget(tableEdit, 0, 5);
    head->addWidget(label("收款类型"), 1, 0);
    head->addWidget(sfk_lxBox, 1, 1);
    head->addWidget(label("销售部门"), 1, 2);
    head->addWidget(departmentBox, 1, 3);
    head->addWidget(label("出仓仓库"), 1, 4);
    head->addWidget(storeBox, 1, 5);
    head->addWidget(label("收款方式"), 2, 0);
    head->addWidget(sfkBox, 2, 1);
    head->addWidget(label("收款来源"), 2, 2);
    head->addWidget(sfk_sourceBox, 2, 3);
    head->addWidget(label("客户"), 2, 4);
    auto* customer = new QHBoxLayout;
    customer->addWidget(xfmcEdit, 1);
    customer->addWidget(NewxfdmBitBtn);
    head->addLayout(customer, 2, 5);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    // refresh() walks the same list when it fills the cells, so the captions and the cell columns
    // keep the same order.
    const QList<bill::GridColumn>& columns = m_bill->config().columns;
    DBGrid1->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const bill::GridColumn& c : columns)
        captions << c.caption;
    DBGrid1->setHorizontalHeaderLabels(captions);
    plat::fitColumns(DBGrid1);

    cardEdit = line("cardEdit");
    txm_codeEdit = line("txm_codeEdit");
    codeEdit = line("codeEdit");
    wz_nameEdit = line("wz_nameEdit", true);
    wz_numEdit = line("wz_numEdit");
    wz_priceEdit = line("wz_priceEdit", true);
    show_rateEdit = line("show_rateEdit");
    moneyEdit = line("moneyEdit", true);
    all_moneyEdit = line("all_moneyEdit", true);
    sk_moneyEdit = line("sk_moneyEdit");
    rest_moneyEdit = line("rest_moneyEdit", true);
    QFont big = txm_codeEdit->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    for (QLineEdit* e : {txm_codeEdit, wz_numEdit, all_moneyEdit, sk_moneyEdit, rest_moneyEdit})
        e->setFont(big);

    auto* entry = new QGridLayout;
    // The row counter is shared by put() and the two widgets added directly, so a new entry moves
    // those below it down by itself. As it stands, the card box is in row 0, the find button in 3,
    // the amount in 8, the money box in 9, and the stretch falls on the empty row 10.
    int row = 0;
    const auto put = [&](const char* caption, QWidget* w) {
        entry->addWidget(label(caption), row, 0);
        entry->addWidget(w, row++, 1);
    };
    put("卡号", cardEdit);
    put("条形码扫描", txm_codeEdit);
    put("单号", codeEdit);
    entry->addWidget(findBitBtn = button("findBitBtn", "查找单号"), row++, 1);
    put("商品名称", wz_nameEdit);
    put("数量", wz_numEdit);
    put("单价", wz_priceEdit);
    put("折扣", show_rateEdit);
    put("金额", moneyEdit);
    auto* moneyBox = new QGroupBox(this);
    auto* moneyGrid = new QGridLayout(moneyBox);
    moneyGrid->addWidget(label("小计"), 0, 0);
    moneyGrid->addWidget(all_moneyEdit, 0, 1);
    moneyGrid->addWidget(label("实收金额"), 1, 0);
    moneyGrid->addWidget(sk_moneyEdit, 1, 1);
    moneyGrid->addWidget(label("找零"), 2, 0);
    moneyGrid->addWidget(rest_moneyEdit, 2, 1);
    entry->addWidget(moneyBox, row++, 0, 1, 2);
    entry->setRowStretch(row, 1);

    skPanel = new QFrame(this);
    skPanel->setObjectName(QStringLiteral("skPanel"));
    skPanel->setFrameShape(QFrame::Box);
    // A plain frame takes no focus by itself; with ClickFocus a click also gives it the focus, and
    // eventFilter() hides the panel on either event.
    skPanel->setFocusPolicy(Qt::ClickFocus);
    skPanel->installEventFilter(this);
    auto* panel = new QVBoxLayout(skPanel);
    QFont huge = font();
    huge.setPointSizeF(huge.pointSizeF() * 3);
    huge.setBold(true);
    // The loop goes over the addresses of the members because the labels are only created inside
    // it. Their names and texts can be set only after it.
    for (QLabel** l : {&all_moneyLabel, &sk_moneyLabel, &rest_moneyLabel}) {
        *l = new QLabel(skPanel);
        (*l)->setFont(huge);
        panel->addWidget(*l);
    }
    all_moneyLabel->setObjectName(QStringLiteral("all_moneyLabel"));
    sk_moneyLabel->setObjectName(QStringLiteral("sk_moneyLabel"));
    rest_moneyLabel->setObjectName(QStringLiteral("rest_moneyLabel"));
    all_moneyLabel->setText(QStringLiteral("小计："));
    sk_moneyLabel->setText(QStringLiteral("实收："));
    rest_moneyLabel->setText(QStringLiteral("找零："));
    skPanel->hide();

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addWidget(skPanel);
    middle->addLayout(left, 3);
    middle->addLayout(entry, 2);

    okBitBtn = button("okBitBtn", "存盘");
    deleteBitBtn = button("deleteBitBtn", "删除商品");
    printBitBtn = button("printBitBtn", "打印");
    print1BitBtn = button("print1BitBtn", "汇总打印");
    firstBitBtn = button("firstBitBtn", "第一张单");
    priorSpeedButton = button("priorSpeedButton", "上一张单");
    nextBitBtn = button("nextBitBtn", "下一张单");
    lastBitBtn = button("lastBitBtn", "最后一张单");
    appendBitBtn = button("appendBitBtn", "增加一张单");
    deleteBitBtn1 = button("deleteBitBtn1", "删除本单");
    seeBitBtn = button("seeBitBtn", "显示面板");
    quitBitBtn = button("quitBitBtn", "退出");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {okBitBtn, printBitBtn, print1BitBtn, deleteBitBtn, appendBitBtn, deleteBitBtn1, firstBitBtn,
                           priorSpeedButton, nextBitBtn, lastBitBtn, seeBitBtn, quitBitBtn})
        buttons->addWidget(b);

    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addLayout(middle, 1);
    all->addLayout(buttons);
    resize(1000, 640);

    // Header boxes: the operator's own changes only.
    connect(tableEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The boxes are collected before refresh() rewrites them from the header; otherwise a bill
        // number typed but not yet collected would be lost.
        collect();
        m_bill->tableEditChange(t);
        refresh();
    });
    connect(departmentBox, &QComboBox::currentTextChanged, this, [this] {
        // refresh() and the filling of the drop-downs change this text too. Only a change by the
        // operator may count as a new department.
        if (m_filling)
            return;
        collect();
        m_bill->departmentChanged();
        refresh();
    });
    connect(storeBox, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        collect();
        m_bill->storeBoxChange();
    });
    for (QComboBox* c : {sfk_lxBox, sfkBox, sfk_sourceBox})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                collect();
        });
    connect(inputDateTimePicker, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_filling)
            return;
        // The panel shows the money of the bill as it was, so it is hidden before a step that may
        // change the bill. The other steps do the same.
        hidePanel();
        act([this, d] { m_bill->inputDateChange(d); }, false);
        refresh();
    });
    // The change follows the money as it is typed; a text that is no
    // number (yet) is answered on Enter.
    connect(sk_moneyEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        // An empty text is passed on like a number, so clearing the box also updates the change.
        // Other texts are skipped here without a message, because this runs at every keystroke.
        const money::Entry e = money::entered(t);
        if ((e == money::Entry::Empty || e == money::Entry::Number) && m_bill->setReceived(t))
            refreshMoney();
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The current row is -1 when the grid has no current cell, and a row may have no item yet.
        // Changes made while refresh() fills the grid are ignored, or they would move the bill's
        // current line.
        if (m_filling || r < 0 || !DBGrid1->item(r, 0))
            return;
        // The line is found by the key stored in the cell, not by the row number. Only the entry
        // boxes are shown again, as the grid itself has not changed.
        m_bill->setCurrentLine(DBGrid1->item(r, 0)->data(Qt::UserRole).toString());
        refreshLine();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        act([this] { m_bill->DBGrid1DblClick(); });
        refresh();
    });
    connect(NewxfdmBitBtn, &QPushButton::clicked, this, [this] {
        act([this] { m_bill->partnerBitBtnClick(); });
        refresh();
    });
    connect(okBitBtn, &QPushButton::clicked, this, [this] {
        hidePanel();
        act([this] { m_bill->okBitBtnClick(); });
        refresh();
        txm_codeEdit->setFocus();
    });
    connect(printBitBtn, &QPushButton::clicked, this, &Tshow_lsForm::printClicked);
    connect(print1BitBtn, &QPushButton::clicked, this, [this] {
        hidePanel();
        // The bill makes the Summary and calls back to have it printed. The returned bool tells it
        // whether the print went through.
        m_bill->print1BitBtnClick([](const sales::Summary& s) { return printSlipLines(summarySlipLines(s)); });
    });
    connect(deleteBitBtn, &QPushButton::clicked, this, [this] {
        hidePanel();
        act([this] { m_bill->deleteBitBtnClick(); }, false);
        refresh();
    });
    connect(deleteBitBtn1, &QPushButton::clicked, this, [this] {
        hidePanel();
        act([this] { m_bill->deleteBitBtn1Click(); }, false);
        refresh();
    });
    for (QPushButton* b : {appendBitBtn, seeBitBtn})
        connect(b, &QPushButton::clicked, this, [this] {
            after(&sales::RetailBill::appendBitBtnClick, true);
            txm_codeEdit->setFocus();
        });
    // The number to look for is typed into codeEdit, and collect() is what carries it into the
    // header, so this step asks for collecting.
    connect(findBitBtn, &QPushButton::clicked, this, [this] { after(&sales::RetailBill::findBitBtnClick, true); });
    connect(firstBitBtn, &QPushButton::clicked, this, [this] { after(&sales::RetailBill::firstBitBtnClick); });
    connect(priorSpeedButton, &QPushButton::clicked, this, [this] { after(&sales::RetailBill::priorSpeedButtonClick); });
    connect(nextBitBtn, &QPushButton::clicked, this, [this] { after(&sales::RetailBill::nextBitBtnClick); });
    connect(lastBitBtn, &QPushButton::clicked, this, [this] { after(&sales::RetailBill::lastBitBtnClick); });
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes a member function of the bill, so that buttons which differ only in the bill's routine
// share one sequence: hide the panel, run the step, show the result.
void Tshow_lsForm::after(void (sales::RetailBill::*step)(), bool collectFirst)
{
    hidePanel();
    act([this, step] { ((*m_bill).*step)(); }, collectFirst);
    refresh();
}

// Runs one handler of the bill inside a BillForm::Step. With collectFirst false the step gets an
// empty function and the header boxes are not read, so typed text in them does not reach the bill
// through it.
void Tshow_lsForm::act(const std::function<void()>& handler, bool collectFirst)
{
    // The step must be a named variable: it then lives until the handler has returned, while an
    // unnamed temporary would be gone before the handler starts.
    const billform::BillForm::Step step(*m_bill, collectFirst ? std::function<void()>([this] { collect(); }) : std::function<void()>());
    handler();
}

void Tshow_lsForm::FormActivate()
{
    // Set before the other work, so that a further show event finds the form already activated and
    // does not open the till twice.
    m_activated = true;
    setWindowTitle(m_bill->config().caption + QStringLiteral("-") + TgrobalsForm::get_software_name());
    hidePanel();
    // The bill is activated and its till opened before refresh(), which then shows the state both
    // have left. The focus goes to the scan box, ready for the first goods.
    m_bill->FormActivate();
    m_bill->openTill();
    refresh();
    txm_codeEdit->setFocus();
}

// Copies the header boxes into the bill. Customer, dates, lines and money are not read here, since
// they reach the bill through steps of their own. A box read here must also be filled by
// refresh(), or its old text would go back into the header of the next bill shown.
void Tshow_lsForm::collect()
{
    bill::Header& h = m_bill->header();
    h.department = departmentBox->currentText();
    h.store = storeBox->currentText();
    // codeEdit has no change handler, so a typed number enters the header only through this line.
    h.number = plat::typedNumber(codeEdit->text());
    h.extra.insert(QStringLiteral("sk_lx"), sfk_lxBox->currentText());
    h.extra.insert(QStringLiteral("sfk"), sfkBox->currentText());
    h.extra.insert(QStringLiteral("sk_source"), sfk_sourceBox->currentText());
    h.extra.insert(sales::RetailBill::counterColumn(), tableEdit->text());
}

void Tshow_lsForm::refresh()
{
    // The combo boxes signal when their text is set. Without the flag, setting the department
    // would start collect(), which would write the store box's old text into the header before the
    // header's store had been shown.
    m_filling = true;
    const bill::Header& h = m_bill->header();
    DateTimePicker1->setDate(h.date);
    inputDateTimePicker->setDate(h.inputDate);
    // This also runs while the operator types in the box, and setText() would throw the cursor to
    // the end. Equal text is therefore left alone.
    if (tableEdit->text() != m_bill->counter())
        tableEdit->setText(m_bill->counter());
    departmentBox->setCurrentText(h.department);
    storeBox->setCurrentText(h.store);
    sfk_lxBox->setCurrentText(h.extra.value(QStringLiteral("sk_lx")).toString());
    sfkBox->setCurrentText(h.extra.value(QStringLiteral("sfk")).toString());
    sfk_sourceBox->setCurrentText(h.extra.value(QStringLiteral("sk_source")).toString());
    xfmcEdit->setText(h.partner);
    codeEdit->setText(h.number);

    const QList<billform::Line> lines = m_bill->shownLines();
    const QList<bill::GridColumn>& columns = m_bill->config().columns;
    DBGrid1->setRowCount(int(lines.size()));
    int current = -1;
    for (int r = 0; r < lines.size(); ++r) {
        const billform::Line& l = lines[r];
        // "a2" holds the key of a line. It is compared with the bill's current line here and
        // stored in every cell of the row.
        const QString key = l.value(QStringLiteral("a2")).toString();
        if (key == m_bill->currentLine())
            current = r;
        for (int c = 0; c < columns.size(); ++c) {
            const QString column = columns[c].column;
            const QVariant v = l.value(column);
            // A column width of 0 marks a number column: its value is formatted as a number and
            // set to the right. A null stays an empty cell, unlike in the entry boxes, where it
            // shows as 0.
            auto* item = new QTableWidgetItem(columns[c].width == 0 ? (v.isNull() ? QString() : num(v.toDouble())) : text(v));
            if (columns[c].width == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setData(Qt::UserRole, key);
            DBGrid1->setItem(r, c, item);
        }
    }
    // The current line may not be among the shown ones; then current is still -1 and the grid's
    // selection is left as it is. The flag is still set, so choosing the cell does not report back
    // to the bill.
    if (current >= 0)
        DBGrid1->setCurrentCell(current, 0);
    const bool editable = m_bill->editable();
    okBitBtn->setEnabled(m_bill->okEnabled());
    deleteBitBtn->setEnabled(m_bill->deleteGoodsEnabled());
    deleteBitBtn1->setEnabled(m_bill->deleteBillEnabled());
    appendBitBtn->setEnabled(m_bill->appendEnabled());
    seeBitBtn->setEnabled(m_bill->appendEnabled());
    print1BitBtn->setEnabled(m_bill->canEnter());
    wz_numEdit->setReadOnly(!editable);
    show_rateEdit->setReadOnly(!editable);
    // What follows sets only line edits and labels. The handlers on those boxes listen to
    // textEdited, which setText() does not send, so the flag is no longer needed.
    m_filling = false;
    refreshLine();
    refreshMoney();
}

void Tshow_lsForm::refreshLine()
{
    // Stays an empty Line when no shown line has the current key, for example in a bill without
    // goods.
    billform::Line current;
    for (const billform::Line& l : m_bill->shownLines())
        if (l.value(QStringLiteral("a2")).toString() == m_bill->currentLine())
            current = l;
    const QString name = text(current.value(QStringLiteral("wz_name")));
    const QString shape = text(current.value(QStringLiteral("wz_type")));
    wz_nameEdit->setText(shape.isEmpty() ? name : name + u' ' + shape);
    wz_numEdit->setText(numText(current.value(QStringLiteral("wz_num"))));
    wz_priceEdit->setText(numText(current.value(QStringLiteral("wz_price"))));
    // A line without a rate shows 100, where the other number boxes show 0 for a missing value.
    show_rateEdit->setText(current.value(QStringLiteral("rate")).isNull() ? QStringLiteral("100") : num(current.value(QStringLiteral("rate")).toDouble()));
    moneyEdit->setText(numText(current.value(QStringLiteral("wz_money"))));
}

void Tshow_lsForm::refreshMoney()
{
    const QString total = m_bill->header().total.isEmpty() ? QStringLiteral("0") : m_bill->header().total;
    all_moneyEdit->setText(total);
    // While the operator is typing the received money, the box keeps its text; rewriting it at
    // each keystroke would replace the input and move the cursor. The panel label below still
    // follows the amount the bill has taken.
    if (!sk_moneyEdit->hasFocus())
        sk_moneyEdit->setText(num(m_bill->received()));
    rest_moneyEdit->setText(num(m_bill->change()));
    all_moneyLabel->setText(QStringLiteral("小计:") + total + u'元');
    sk_moneyLabel->setText(QStringLiteral("实收:") + num(m_bill->received()) + u'元');
    rest_moneyLabel->setText(QStringLiteral("找零:") + num(m_bill->change()) + u'元');
}

void Tshow_lsForm::hidePanel() { skPanel->hide(); }

// Called once the bill has accepted the received money. The labels are brought up to date before
// they are shown, and the focus on the print button means that the next Enter prints the slip.
void Tshow_lsForm::showPanel()
{
    refreshMoney();
    skPanel->show();
    printBitBtn->setFocus();
}

void Tshow_lsForm::scanEntered()
{
    const QString t = txm_codeEdit->text();
    if (t.trimmed().isEmpty()) {
        // Nothing scanned: on to the quantity of the current line.
        wz_numEdit->setFocus();
        wz_numEdit->selectAll();
        return;
    }
    hidePanel();
    // act() returns nothing, so the outcome of the scan comes out through this variable, which the
    // handler captures by reference.
    sales::RetailBill::Scan r = sales::RetailBill::Scan::Failed;
    act([this, &r, &t] { r = m_bill->scan(t); });
    refresh();
    // The focus stays in the scan box whatever the outcome, so goods can be scanned one after
    // another. Only an added article clears the box; otherwise the text stays there, selected.
    txm_codeEdit->setFocus();
    if (r == sales::RetailBill::Scan::Added)
        txm_codeEdit->clear();
    else
        txm_codeEdit->selectAll();  // the next scan replaces it
}

void Tshow_lsForm::quantityEntered()
{
    const QString t = wz_numEdit->text();
    // An empty box changes nothing; a refused text is told by the bill.
    bool taken = false;
    if (!t.trimmed().isEmpty())
        act([this, &taken, &t] { taken = m_bill->setQuantity(t); }, false);
    // Reached with an empty box as well as with a refused quantity: the box gets the line's
    // present quantity back, selected, and the focus does not move on.
    if (!taken) {
        refreshLine();
        wz_numEdit->selectAll();
        return;
    }
    refresh();
    txm_codeEdit->setFocus();
}

void Tshow_lsForm::discountEntered()
{
    const QString t = show_rateEdit->text();
    // Starts as true, unlike in quantityEntered(): an empty discount box counts as done. refresh()
    // then puts the line's rate back and the focus goes on to the received money.
    bool taken = true;
    if (!t.trimmed().isEmpty())
        act([this, &taken, &t] { taken = m_bill->setDiscount(t); }, false);
    if (!taken) {
        refreshLine();
        show_rateEdit->selectAll();
        return;
    }
    refresh();
    sk_moneyEdit->setFocus();
    sk_moneyEdit->selectAll();
}

void Tshow_lsForm::printClicked()
{
    hidePanel();
    // The bill decides whether and when to print and calls back with the finished Slip. The lambda
    // turns it into lines, and the result of the print goes back to the bill.
    act([this] { m_bill->printBitBtnClick([](const sales::Slip& s) { return printSlipLines(retailSlipLines(s)); }); });
    refresh();
    txm_codeEdit->setFocus();
}

// Moves through the till by keyboard and returns true when the key has been used up. Down goes
// from card to scan, quantity, price, discount and received money, and Up goes back the same way.
// Boxes not named here return false and keep Qt's own handling.
bool Tshow_lsForm::keyOf(QObject* box, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool down = key == Qt::Key_Down;
    const bool up = key == Qt::Key_Up;
    if (!enter && !down && !up)
        return false;
    // Returns true so that a branch can move the focus and report the key as used in one
    // statement.
    const auto go = [](QLineEdit* e) {
        e->setFocus();
        e->selectAll();
        return true;
    };
    if (box == cardEdit) {
        if (up)
            return false;
        if (enter) {
            bool changed = false;
            // An empty or unknown card does not hold the operator up: whatever the bill answers,
            // the focus goes on to the scan box. Only a change makes a refresh necessary.
            act([this, &changed] { changed = m_bill->cardEntered(cardEdit->text()); });
            if (changed)
                refresh();
        }
        return go(txm_codeEdit);
    }
    if (box == txm_codeEdit) {
        if (enter) {
            scanEntered();
            return true;
        }
        return go(down ? wz_numEdit : cardEdit);
    }
    if (box == wz_numEdit) {
        if (enter) {
            quantityEntered();
            return true;
        }
        return go(down ? wz_priceEdit : txm_codeEdit);
    }
    // The price box is read-only but still a stop on the way, and Enter acts like Down in it.
    if (box == wz_priceEdit)
        return go(up ? wz_numEdit : show_rateEdit);
    if (box == show_rateEdit) {
        if (enter) {
            discountEntered();
            return true;
        }
        return go(down ? sk_moneyEdit : wz_priceEdit);
    }
    if (box == sk_moneyEdit) {
        if (up)
            return go(show_rateEdit);
        // Enter and Down both come here. A refused amount keeps the focus in the box with its text
        // selected, so the panel appears only with money the bill has accepted.
        if (!m_bill->setReceived(sk_moneyEdit->text())) {
            sk_moneyEdit->selectAll();
            return true;
        }
        showPanel();
        return true;
    }
    if (box == okBitBtn || box == printBitBtn || box == print1BitBtn) {
        if (up)
            return go(sk_moneyEdit);
        // click() runs the connected handler before it returns, so the focus moves to the scan box
        // only when saving or printing is over. Down gets there without a click.
        if (enter)
            static_cast<QPushButton*>(box)->click();
        return go(txm_codeEdit);
    }
    return false;
}

// ---- events -------------------------------------------------------------------------------

void Tshow_lsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window gets a show event each time it appears, also when it is restored from being
    // minimised. The flag keeps the bill and the till from being opened again.
    if (!m_activated)
        FormActivate();
}

void Tshow_lsForm::closeEvent(QCloseEvent* event)
{
    m_bill->FormClose();
    QDialog::closeEvent(event);
}

bool Tshow_lsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Alt or Shift pass through untouched. The keypad modifier has to be let
        // in, because the Enter key of the number block carries it.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier)
            if (keyOf(watched, k->key()))
                return true;
    }
    // A number box entered is selected whole, so typing replaces it.
    if (event->type() == QEvent::FocusIn && (watched == wz_numEdit || watched == show_rateEdit || watched == sk_moneyEdit)) {
        // The filter sees the event before the box does, and the box's own focus and mouse
        // handling would undo a selection made now. The zero timer selects after that, and with
        // the box as its context it does not fire once the box is gone.
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    if (watched == skPanel && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)) {
        hidePanel();
        // The focus is moved only after the current mouse or focus event has been dealt with, so
        // that this event cannot take it away again.
        QTimer::singleShot(0, printBitBtn, [this] { printBitBtn->setFocus(); });
    }
    // The drop-downs list what they offer as the operator enters them.
    if (plat::isUserEntry(event)) {
        const QList<QPair<QComboBox*, const char*>> boxes = {
            {sfk_lxBox, "sk_lx"}, {departmentBox, "department"}, {storeBox, "store"}, {sfkBox, "sfk"}, {sfk_sourceBox, "sk_source"}};
        for (const auto& [box, column] : boxes)
            if (watched == box) {
                QStringList items;
                // Refilling a list can change the box's current text, which must not pass for a
                // choice by the operator. If the bill offers no items, the list stays as it was.
                m_filling = true;
                if (m_bill->dropDownItems(QString::fromLatin1(column), &items))
                    plat::refillDropDown(box, items);
                m_filling = false;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void registerRetailForms(TgrobalsForm& g)
{
    plat::registerModalForm<Tshow_lsForm>(QStringLiteral("Tshow_lsForm"), g);
}
