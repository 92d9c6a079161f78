/*
 * Builds the gross margin window in code and registers it with the customer summary's list window.
 * The margin window owns one list per grouping and a single grid. A query collects the boxes into
 * criteria, has them checked, empties the other groupings' lists, runs the chosen one and shows
 * it. m_shown remembers which grouping the grid stands for; printing and export go by it, not by
 * what the query box says now.
 */
#include "reports/ui/margin_forms.h"

#include "core/messages.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "listing/ui/list_print.h"
#include "listing/ui/listform.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Leads the message when a query's run fails.
const QString kDbError = QStringLiteral("数据库出错，恢复原来数据库");

QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the goods box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QLineEdit* totalBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}  // namespace

Tmargin_xf2Form::Tmargin_xf2Form(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    const listing::Spec& goods = margin::spec(margin::Mode::Goods);
    setObjectName(goods.form);
    setWindowTitle(goods.caption + u'-' + TgrobalsForm::get_software_name());
    // Slot m holds the list of margin::Mode(m), for 0 to 4; list() indexes by the same cast, so
    // the enum's values and the array's size must stay in step.
    for (int m = 0; m < 5; ++m)
        m_lists[size_t(m)] = std::make_unique<listing::List>(g, margin::spec(margin::Mode(m)));
    m_layout = new QVBoxLayout(this);

    // 查询日期 从 … 至 …, 查询方式, 查询商品.
    DateTimePicker1 = dateBox(this, "DateTimePicker1");
    DateTimePicker2 = dateBox(this, "DateTimePicker2");
    queryComboBox = new QComboBox(this);
    queryComboBox->setObjectName(QStringLiteral("queryComboBox"));
    queryComboBox->addItems(margin::modeCaptions());
    // Opens with no grouping chosen, so criteria() gives an empty "query" until the user picks
    // one.
    queryComboBox->setCurrentIndex(-1);
    queryComboBox->setMinimumContentsLength(10);
    findEdit = new QLineEdit(this);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期  从"), this));
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("查询方式"), this));
    filters->addWidget(queryComboBox);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("查询商品"), this));
    filters->addWidget(findEdit);
    filters->addStretch();
    m_layout->addLayout(filters);

    // Starts with the goods grouping's columns while m_shown is still -1, so the first result
    // shown replaces this grid even when it is by goods.
    DBGrid1 = new listing::Grid(goods.columns, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_gridAt = m_layout->count();
    m_layout->addWidget(DBGrid1, 1);

    // The cost basis, the totals and the progress.
    inButton = new QRadioButton(margin::kAverageCost, this);
    inButton->setObjectName(QStringLiteral("inButton"));
    // Radio buttons with the same parent exclude each other, so criteria() needs to read only
    // wzdmButton to know the cost basis.
    inButton->setChecked(true);
    wzdmButton = new QRadioButton(margin::kGoodsCost, this);
    wzdmButton->setObjectName(QStringLiteral("wzdmButton"));
    all_moneyEdit = totalBox(this, "all_moneyEdit");
    all_inEdit = totalBox(this, "all_inEdit");
    all_marginEdit = totalBox(this, "all_marginEdit");
    auto* totals = new QHBoxLayout;
    totals->addWidget(inButton);
    totals->addWidget(wzdmButton);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("合计销售金额"), this));
    totals->addWidget(all_moneyEdit);
    totals->addWidget(new QLabel(QStringLiteral("合计成本"), this));
    totals->addWidget(all_inEdit);
    totals->addWidget(new QLabel(QStringLiteral("合计毛利"), this));
    totals->addWidget(all_marginEdit);
    m_layout->addLayout(totals);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar has two stops: 0 when a query starts and 12 once the run has returned, whatever its
    // outcome. Criteria refused by the check leave it at 0.
    ProgressBar1->setRange(0, 12);
    ProgressBar1->setValue(0);
    m_layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    findBitBtn = button(this, QStringLiteral("查询"), "findBitBtn");
    printBitBtn = button(this, QStringLiteral("打印"), "printBitBtn");
    out_dataBitBtn = button(this, QStringLiteral("导出数据"), "out_dataBitBtn");
    quitBitBtn = button(this, QStringLiteral("退出"), "quitBitBtn");
    buttons->addWidget(findBitBtn);
    buttons->addWidget(printBitBtn);
    buttons->addWidget(out_dataBitBtn);
    buttons->addStretch();
    buttons->addWidget(quitBitBtn);
    m_layout->addLayout(buttons);

    // 软件设计： 操作员： 日期：
    signer = new QLabel(TgrobalsForm::get_print_label1(), this);
    signer->setObjectName(QStringLiteral("signer"));
    auto* operatorLabel = new QLabel(g.get_Operator(), this);
    operatorLabel->setObjectName(QStringLiteral("operatorLabel"));
    auto* dayLabel = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), this);
    dayLabel->setObjectName(QStringLiteral("dateLabel"));
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("软件设计："), this));
    status->addWidget(signer, 1);
    status->addWidget(new QLabel(QStringLiteral("操作员："), this));
    status->addWidget(operatorLabel);
    status->addSpacing(12);
    status->addWidget(new QLabel(QStringLiteral("日期："), this));
    status->addWidget(dayLabel);
    m_layout->addLayout(status);

    connect(findBitBtn, &QPushButton::clicked, this, &Tmargin_xf2Form::findBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &Tmargin_xf2Form::printBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &Tmargin_xf2Form::out_dataBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &Tmargin_xf2Form::quitBitBtnClick);
    resize(goods.width, goods.height);
}

Tmargin_xf2Form::~Tmargin_xf2Form() = default;

listing::Criteria Tmargin_xf2Form::criteria() const
{
    listing::Criteria c;
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    c.set(QStringLiteral("query"), queryComboBox->currentText());
    c.set(QStringLiteral("find"), findEdit->text());
    c.set(QStringLiteral("cost"), wzdmButton->isChecked() ? margin::kGoodsCost : margin::kAverageCost);
    return c;
}

// On false, *mode is left untouched, so callers must test the result before using it.
bool Tmargin_xf2Form::shownMode(margin::Mode* mode) const
{
    if (m_shown < 0)
        return false;
    *mode = margin::Mode(m_shown);
    return true;
}

// Brings grid and totals in line with the grouping's list. The grid is rebuilt only when the
// grouping changes: going from mode 0 to mode 2 makes a new one, running mode 2 again just sets
// its rows.
void Tmargin_xf2Form::showResult(margin::Mode mode)
{
    if (m_shown != int(mode)) {
        // The grid takes the grouping's columns.
        auto* grid = new listing::Grid(margin::spec(mode).columns, this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        m_layout->replaceWidget(DBGrid1, grid);
        // replaceWidget takes the old grid out of the layout but does not delete it; it would stay
        // a child of the window. Pointers to the former DBGrid1 end here.
        delete DBGrid1;
        DBGrid1 = grid;
        m_shown = int(mode);
    }
    const listing::List& l = list(mode);
    // The grid is given the address of the list's own rows, so it is set again after each run that
    // is shown.
    DBGrid1->setRows(&l.result().rows);
    const bool ran = l.result().ran;
    // Totals 0, 1 and 2 are sales amount, cost and margin, in the order of the captions. A list
    // that has not run leaves the boxes empty, not zero.
    all_moneyEdit->setText(ran ? l.totalText(0) : QString());
    all_inEdit->setText(ran ? l.totalText(1) : QString());
    all_marginEdit->setText(ran ? l.totalText(2) : QString());
}

void Tmargin_xf2Form::findBitBtnClick()
{
    ProgressBar1->setValue(0);
    const listing::Criteria c = criteria();
    // Checked before any list is touched, so refused criteria leave the earlier result on screen
    // and printable.
    const QString refusal = margin::check(c);
    if (!refusal.isEmpty()) {
        plat::messageBox(refusal);
        return;
    }
    margin::Mode mode;
    margin::modeOf(c.text(QStringLiteral("query")), &mode);
    // Only the grouping run keeps a result.
    for (int m = 0; m < 5; ++m)
        if (m != int(mode))
            list(margin::Mode(m)).clear();
    const listing::Outcome o = list(mode).run(c);
    ProgressBar1->setValue(12);
    switch (o.state) {
    case listing::Outcome::Refused:
        plat::messageBox(o.message);
        return;
    // Blocked and failed runs are shown before their message, so the window already matches the
    // list while the message box is open.
    case listing::Outcome::Blocked:
        showResult(mode);
        plat::messageBox(o.message);
        return;
    case listing::Outcome::Failed:
        showResult(mode);
        plat::messageBox(msg::failed(kDbError, o.error));
        return;
    case listing::Outcome::Done:
        break;
    }
    showResult(mode);
    for (const QString& note : o.notes)
        plat::messageBox(note);
}

void Tmargin_xf2Form::printBitBtnClick()
{
    margin::Mode mode;
    if (!shownMode(&mode)) {
        plat::messageBox(margin::spec(margin::Mode::Goods).noPrint);
        return;
    }
    // Prints the list as it was last run; boxes changed since then have no effect.
    listing::print(list(mode));
}

void Tmargin_xf2Form::out_dataBitBtnClick()
{
    margin::Mode mode;
    if (!shownMode(&mode))
        return;
    const listing::List& l = list(mode);
    // With nothing to export it returns silently, before asking for a file. An empty path from the
    // dialog also ends here without a message.
    if (!l.result().ran || l.result().rows.isEmpty())
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return;
    msg::tellExport(l.exportCsv(path));
}

void Tmargin_xf2Form::quitBitBtnClick() { reject(); }

namespace {

// The customer summary's window: the totals "0" until a query (the customer
// box, read-only, is filled by 选择 through the customer picker).
void customerWindow(listing::ListForm& f)
{
    // The boxes are looked up by object name; one that is not found is skipped.
    for (const char* box : {"all_moneyEdit", "all_marginEdit", "all_inEdit"})
        if (auto* total = f.findChild<QLineEdit*>(QLatin1String(box)))
            total->setText(QStringLiteral("0"));
}

}  // namespace

void registerMarginForms(TgrobalsForm& g)
{
    // Each opening builds a new window on the stack, so no boxes or results carry over from the
    // last one; it must stay alive until showModal returns.
    plat::forms().add(QStringLiteral("Tmargin_xf2Form"), [&g](const QVariantMap&) {
        Tmargin_xf2Form form(g);
        return plat::showModal(&form);
    });
    listing::registerList(g, margin::customerSpec(), customerWindow);
}
