/*
 * The form shows the rights of one employee and level as check boxes and replaces them on request.
 * The constructor makes the boxes from the rights-key table; FormActivate then prepares the
 * working table, toempower_temp fills m_rows and the grid from it, and dbtocheckbox ticks what the
 * current row has been granted. Grid row i and m_rows[i] must describe the same entry, because
 * loading and storing both index m_rows by the grid's current row. Ticks live only in the boxes
 * until okBitBtnClick stores them, so moving to another row drops unsaved ones.
 */
#include "core/ui/cempowers1.h"

#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const int kBoxesPerColumn = 10;
}

Tempower1Form::Tempower1Form(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("操作员及授权维护"));

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("权限")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    plat::fitColumns(DBGrid1);
    // The filter lets eventFilter notice when the operator enters the grid, which reloads the
    // boxes.
    DBGrid1->installEventFilter(this);

    PageControl1 = new QTabWidget(this);
    for (const QString& sheet : rights::rightsSheets()) {
        auto* page = new QWidget(PageControl1);
        auto* grid = new QGridLayout(page);
        const QList<rights::RightsKey> keys = rights::rightsKeysOfSheet(sheet);
        for (int i = 0; i < keys.size(); ++i) {
            auto* box = new QCheckBox(keys[i].caption, page);
            // Boxes run down a column before starting the next one: box 12 of a sheet lands in row
            // 2 of column 1.
            grid->addWidget(box, i % kBoxesPerColumn, i / kBoxesPerColumn);
            // m_boxes finds a box by its key, while m_order lists the boxes of all sheets for
            // tickAll.
            m_boxes.insert(keys[i].key, box);
            m_order.append(box);
        }
        // The row below the last box takes the spare height, which keeps the boxes together at the
        // top.
        grid->setRowStretch(kBoxesPerColumn, 1);
        PageControl1->addTab(page, sheet);
    }

    okBitBtn = new QPushButton(QStringLiteral("存盘"), this);
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    allBitBtn = new QPushButton(QStringLiteral("全部选中"), this);
    noallBitBtn = new QPushButton(QStringLiteral("全部不选中"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {allBitBtn, noallBitBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {okBitBtn, quitBitBtn})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(PageControl1);
    right->addWidget(new QLabel(QStringLiteral("注:全部选中是全部选项都选中,  全部不选中是全部选项都不选"), this));
    right->addWidget(new QLabel(QStringLiteral("注:按<存盘>键才能保存权限设置"), this));
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid1, 2);
    layout->addLayout(right, 5);
    resize(900, 480);

    connect(okBitBtn, &QPushButton::clicked, this, &Tempower1Form::okBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(allBitBtn, &QPushButton::clicked, this, &Tempower1Form::allBitBtnClick);
    connect(noallBitBtn, &QPushButton::clicked, this, &Tempower1Form::noallBitBtnClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    // The boxes always show the rights of the row that is current, however
    // the operator got there (the keyboard included), so that "存盘" never
    // stores one row's boxes for another.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Moving sideways within a row keeps the ticks; only a change of row loads rights.
        if (row != previous)
            dbtocheckbox();
    });
}

void Tempower1Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

bool Tempower1Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && plat::isUserEntry(event))
        DBGrid1Enter();
    // The event is only observed and still goes on to the grid.
    return QDialog::eventFilter(watched, event);
}

QCheckBox* Tempower1Form::checkBox(const QString& key) const { return m_boxes.value(key); }

QStringList Tempower1Form::tickedKeys() const
{
    QStringList keys;
    // Going through the key table gives a fixed order, which a QHash does not have. Each key must
    // have got its box in the constructor, since the pointer is used without a test; a key
    // therefore has to belong to one of the sheets in rightsSheets().
    for (const rights::RightsKey& k : rights::rightsKeys())
        if (m_boxes.value(k.key)->isChecked())
            keys.append(k.key);
    return keys;
}

void Tempower1Form::FormActivate()
{
    // The working table has to be made before toempower_temp, which tests m_list.ok() and passes
    // the table's name on.
    m_list.make(m_g, QStringLiteral("empowers_temp"));
    if (!toempower_temp())
        return;
    if (!m_rows.isEmpty()) {
        DBGrid1->setCurrentCell(0, 0);
        // If row 0 is already current, setCurrentCell raises no change of row, so the rights are
        // loaded explicitly.
        dbtocheckbox();
    }
}

bool Tempower1Form::toempower_temp()
{
    // While grid and m_rows are out of step, a currentCellChanged would make dbtocheckbox read the
    // wrong entry. The blocker holds until the method returns, which is why the caller loads the
    // first row itself.
    const QSignalBlocker quiet(DBGrid1);
    DBGrid1->setRowCount(0);
    m_rows.clear();
    checkboxfirst();
    if (!m_list.ok() || !rights::toempower_temp(m_g, m_list.name(), &m_rows)) {
        // Rows read before a failure are dropped, so m_rows is as empty as the grid.
        m_rows.clear();
        plat::messageBox(msg::dbError());
        return false;
    }
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(m_rows[i].code));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(m_rows[i].name));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(m_rows[i].level));
    }
    return true;
}

// Selecting another row loads its rights through currentCellChanged. For the row already current
// no such signal comes, so its stored rights are loaded directly, replacing unsaved ticks.
void Tempower1Form::DBGrid1CellClick(int row)
{
    if (row >= 0 && row < m_rows.size() && row != DBGrid1->currentRow())
        DBGrid1->setCurrentCell(row, 0);  // loads the row's rights
    else
        dbtocheckbox();
}

void Tempower1Form::DBGrid1Enter() { dbtocheckbox(); }

void Tempower1Form::checkboxfirst() { tickAll(false); }

void Tempower1Form::dbtocheckbox()
{
    // Clearing comes first, so that with no current row or after a failed read the boxes are empty
    // instead of showing another entry's rights.
    checkboxfirst();
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    QStringList keys;
    if (!rights::grantedKeys(m_g, m_rows[row], &keys)) {
        plat::messageBox(msg::failed(QStringLiteral("数据重复,恢复原来数据库")));
        return;
    }
    for (const QString& key : keys)
        if (QCheckBox* box = m_boxes.value(key))
            box->setChecked(true);
}

void Tempower1Form::okBitBtnClick()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    // No outcome touches the boxes, so after a refusal or an error the ticks are still there for
    // another try.
    switch (rights::storeRights(m_g, m_rows[row], tickedKeys())) {
    case rights::Outcome::Saved:
        return;
    case rights::Outcome::Refused:
        plat::messageBox(QStringLiteral("对不起,你无权使用"));
        return;
    case rights::Outcome::DeleteFailed:
        plat::messageBox(msg::restored());
        return;
    case rights::Outcome::Failed:
        plat::messageBox(msg::saveFailed(m_g.db()));
        return;
    }
}

void Tempower1Form::allBitBtnClick() { tickAll(true); }

void Tempower1Form::noallBitBtnClick() { tickAll(false); }

// This covers the boxes on all tabs, not just the visible one, and stores nothing.
void Tempower1Form::tickAll(bool ticked)
{
    for (QCheckBox* box : m_order)
        box->setChecked(ticked);
}
