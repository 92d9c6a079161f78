/*
 * Lets the operator copy the bills of a date range from the merge source into the program's own
 * database and shows what became of them. FormActivate, run at the first show, decides who may
 * press the merge button and sets both dates to today. okBitBtnClick checks the dates, finds the
 * source, hands the work to merge::run and fills three lists from its outcome. The lists are
 * emptied before a run and filled after a successful one, so what they show belongs to the latest
 * merge.
 */
#include "maintenance/ui/ccombime_database.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "maintenance/merge.h"
#include "platform/dialogs.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The master tables as their windows are called.
QString menuCaption(const QString& table)
{
    // The keys are lower case, so the lookup lowers the name first: "WZDM" and "wzdm" both give
    // 商品资料. A table without an entry is shown under its own name, as passed in.
    static const QHash<QString, QString> captions{
        {QStringLiteral("wzdm"), QStringLiteral("商品资料")},     {QStringLiteral("wzdml"), QStringLiteral("商品类别")},
        {QStringLiteral("department"), QStringLiteral("部门资料")}, {QStringLiteral("region"), QStringLiteral("地区资料")},
        {QStringLiteral("ck"), QStringLiteral("仓库资料")},         {QStringLiteral("rmb"), QStringLiteral("币种汇率")},
        {QStringLiteral("name"), QStringLiteral("员工资料")},       {QStringLiteral("gfdm"), QStringLiteral("供应商资料")},
        {QStringLiteral("xfdm"), QStringLiteral("客户资料")},       {QStringLiteral("sfk"), QStringLiteral("收付款方式")},
    };
    return captions.value(table.toLower(), table);
}

}  // namespace

Tcombime_databaseForm::Tcombime_databaseForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("Tcombime_databaseForm"));
    setWindowTitle(QStringLiteral("数据库合并"));
    auto* layout = new QVBoxLayout(this);

    auto* dates = new QGroupBox(QStringLiteral("合并日期"), this);
    auto* dl = new QHBoxLayout(dates);
    dl->addWidget(new QLabel(QStringLiteral("从"), dates));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), dates);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dl->addWidget(DateTimePicker1);
    dl->addWidget(new QLabel(QStringLiteral("至"), dates));
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), dates);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dl->addWidget(DateTimePicker2);
    dl->addStretch();
    layout->addWidget(dates);

    auto* help = new QLabel(QStringLiteral("注: 合并数据库就是把其他计算机的数据合并到本机数据库中\n"
                                           "操作方法是:  先新建sql数据库dunov_temp, 再把其他计算机备份出来的数据恢复到 dunov_temp\n"
                                           "再运行这个程序"),
                            this);
    help->setObjectName(QStringLiteral("helpLabel"));
    help->setWordWrap(true);
    layout->addWidget(help);

    tjLabel = new QLabel(this);
    tjLabel->setObjectName(QStringLiteral("tjLabel"));
    layout->addWidget(tjLabel);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    renumberGrid = new QTableWidget(0, 3, this);
    renumberGrid->setObjectName(QStringLiteral("renumberGrid"));
    renumberGrid->setHorizontalHeaderLabels({QStringLiteral("单据"), QStringLiteral("原单号"), QStringLiteral("新单号")});
    // The three result grids are reports of a finished merge. Editing is off because nothing typed
    // into them would be read back.
    renumberGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    renumberGrid->verticalHeader()->hide();
    renumberGrid->setMinimumHeight(140);
    plat::fitColumns(renumberGrid);
    keptGrid = new QTableWidget(0, 2, this);
    keptGrid->setObjectName(QStringLiteral("keptGrid"));
    keptGrid->setHorizontalHeaderLabels({QStringLiteral("资料(保留本机)"), QStringLiteral("代码")});
    keptGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keptGrid->verticalHeader()->hide();
    keptGrid->setMinimumHeight(100);
    plat::fitColumns(keptGrid);
    auto* lists = new QHBoxLayout;
    lists->addWidget(renumberGrid, 3);
    lists->addWidget(keptGrid, 2);
    layout->addLayout(lists, 1);
    // A payment or receipt whose bill neither came over nor is ours.
    notMergedGrid = new QTableWidget(0, 3, this);
    notMergedGrid->setObjectName(QStringLiteral("notMergedGrid"));
    notMergedGrid->setHorizontalHeaderLabels(
        {QStringLiteral("未合并的付款/收款单"), QStringLiteral("单号"), QStringLiteral("对应的单据(本机没有)")});
    notMergedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notMergedGrid->verticalHeader()->hide();
    notMergedGrid->setMinimumHeight(80);
    plat::fitColumns(notMergedGrid);
    layout->addWidget(notMergedGrid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okBitBtn = new QPushButton(QStringLiteral("合并数据库"), this);
    okBitBtn->setObjectName(QStringLiteral("okBitBtn"));
    // Keeps Enter, pressed in one of the date boxes, from starting a merge.
    okBitBtn->setAutoDefault(false);
    cancelBitBtn = new QPushButton(QStringLiteral("退出"), this);
    cancelBitBtn->setObjectName(QStringLiteral("cancelBitBtn"));
    cancelBitBtn->setAutoDefault(false);
    buttons->addWidget(okBitBtn);
    buttons->addWidget(cancelBitBtn);
    layout->addLayout(buttons);
    resize(560, 500);
    connect(okBitBtn, &QPushButton::clicked, this, &Tcombime_databaseForm::okBitBtnClick);
    connect(cancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcombime_databaseForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window gets a show event each time it is shown again, not just at its opening. The flag
    // lets FormActivate run once, so dates the operator has already chosen are not set back to
    // today.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void Tcombime_databaseForm::FormActivate()
{
    const QString op = m_g.get_Operator();
    // The superuser passes without a lookup, because the second half of the test is not evaluated
    // for them. Others need a right that seek3 finds for their name, this function and 录入; without
    // it the window opens with its merge button disabled.
    okBitBtn->setEnabled(op == msg::superUser() || m_g.seek3(op, QStringLiteral("combime_database"), QStringLiteral("录入")).found());
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

void Tcombime_databaseForm::okBitBtnClick()
{
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    // One and the same day at both ends is a valid range: from 2024-03-05 to 2024-03-05 goes on,
    // while from 2024-03-06 to 2024-03-05 stops here.
    if (from > to) {
        plat::messageBox(QStringLiteral("请重新选择日期"));
        return;
    }
    plat::ConnectionSettings source;
    // Fills source with the connection that merge::run needs. The test stands before the widgets
    // are touched, so a missing source leaves the lists of the previous run on screen.
    if (!merge::findSource(m_g.db(), &source)) {
        plat::messageBox(QStringLiteral("没有找到合并数据库dunov_temp,请先恢复dunov_temp"));
        return;
    }
    tjLabel->setText(QStringLiteral("正在运行，请稍候..."));
    // The bar's maximum is the merge's own number of steps, so the count given to the callback can
    // be set as the value without scaling.
    ProgressBar1->setRange(0, merge::stepCount());
    ProgressBar1->setValue(0);
    // Emptied before the run, so that a failed merge does not leave the lists of an earlier one
    // standing beside its error.
    renumberGrid->setRowCount(0);
    keptGrid->setRowCount(0);
    notMergedGrid->setRowCount(0);
    // Events are processed while the merge runs, so the button is disabled to keep a second merge
    // from starting inside the first.
    okBitBtn->setEnabled(false);
    // Gives the label and the disabled button a chance to be painted before the long call. User
    // input stays queued, so the window cannot be closed or operated from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The callback sets a widget's value, so it has to be called on the GUI thread. It captures
    // this, which stays valid as the call returns before the handler ends.
    const merge::Outcome out = merge::run(m_g, source, from, to, [this](int done) {
        ProgressBar1->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Stands before the outcome is examined, so that the button comes back after a failure as well
    // as after a success.
    okBitBtn->setEnabled(true);
    if (!out.ok) {
        tjLabel->setText(QString());
        ProgressBar1->setValue(0);
        // The database's own words go to the log: the operator reads the
        // form's text, and a reason the merge gives in its own words.
        const QString lead = QStringLiteral("数据重复,恢复原来数据库");
        // A reason worded by the merge goes before the database error: the error is passed on just
        // when the reason is empty.
        plat::messageBox(out.reason.isEmpty() ? msg::failed(lead, out.error) : msg::withReason(lead, out.reason), QString(), plat::Ok,
                         plat::Icon::Critical);
        return;
    }
    for (const merge::Renumbered& r : out.renumbered) {
        // The count before the insertion is the index of the new last row: with two rows present,
        // row is 2 and insertRow(2) appends. The row has to exist before setItem, and the grid
        // then owns the items.
        const int row = renumberGrid->rowCount();
        renumberGrid->insertRow(row);
        renumberGrid->setItem(row, 0, new QTableWidgetItem(r.kind));
        renumberGrid->setItem(row, 1, new QTableWidgetItem(r.oldNumber));
        renumberGrid->setItem(row, 2, new QTableWidgetItem(r.newNumber));
    }
    for (const merge::KeptMaster& k : out.kept) {
        const int row = keptGrid->rowCount();
        keptGrid->insertRow(row);
        // The merge reports the table's name; the operator sees the title of the window that edits
        // it.
        keptGrid->setItem(row, 0, new QTableWidgetItem(menuCaption(k.table)));
        keptGrid->setItem(row, 1, new QTableWidgetItem(k.key));
    }
    for (const merge::NotMerged& n : out.notMerged) {
        const int row = notMergedGrid->rowCount();
        notMergedGrid->insertRow(row);
        notMergedGrid->setItem(row, 0, new QTableWidgetItem(n.kind));
        notMergedGrid->setItem(row, 1, new QTableWidgetItem(n.number));
        // A payment can name several bills, which share one cell: A1 and A2 become "A1,A2".
        notMergedGrid->setItem(row, 2, new QTableWidgetItem(n.bills.join(u',')));
    }
    tjLabel->setText(QStringLiteral("合并数据库完毕"));
    plat::messageBox(QStringLiteral("合并数据库完毕"));
}
