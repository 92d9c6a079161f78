/*
 * A two-column grid edits the login flag of each employee and stores every change as it is made.
 * An edit raises itemChanged, which leads to DBGrid1Post; there the cell is compared with
 * m_stored, sent to rights::setLoginFlag and, if not saved, put back. m_stored runs parallel to
 * the grid rows, and m_loading marks the form's own writes so that they are not taken for edits.
 * FormActivate fills grid and m_stored together, and okBitBtnClick deals with the flags still
 * empty before it closes the form.
 */
#include "core/ui/cempowers.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/ui/cempowers1.h"
#include "core/ui/cfunction_limited.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int kNameColumn = 0;
const int kFlagColumn = 1;

// The pick list of the 是否有权 column.
class FlagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The combo box is not editable, so an operator can enter only one of these two values.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("是"), QStringLiteral("否")});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const int at = box->findText(index.data().toString());
        // findText gives -1 for a text outside the list, an empty flag for instance; the box then
        // opens on entry 0, "是".
        box->setCurrentIndex(at < 0 ? 0 : at);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QString refusal() { return QStringLiteral("你无权修改授权权限"); }

}  // namespace

TEmpowersForm::TEmpowersForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("授权"));
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("是否有权")});
    DBGrid1->setItemDelegateForColumn(kFlagColumn, new FlagDelegate(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    plat::fitColumns(DBGrid1);

    auto navButton = [this](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    firstButton = navButton(QStringLiteral("|<"), QStringLiteral("第一条记录"));
    priorButton = navButton(QStringLiteral("<"), QStringLiteral("上一条记录"));
    nextButton = navButton(QStringLiteral(">"), QStringLiteral("下一条记录"));
    lastButton = navButton(QStringLiteral(">|"), QStringLiteral("最后一条记录"));
    okBitBtn = new QPushButton(QStringLiteral("存盘"), this);
    noteLabel = new QLabel(QStringLiteral(" 注: 是否授权栏是表示该职员是否有权使用该软件"), this);

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {firstButton, priorButton, nextButton, lastButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(okBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1);
    layout->addWidget(noteLabel);
    resize(380, 420);

    connect(firstButton, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(priorButton, &QToolButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() - 1); });
    connect(nextButton, &QToolButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() + 1); });
    connect(lastButton, &QToolButton::clicked, this, [this] { moveTo(DBGrid1->rowCount() - 1); });
    connect(okBitBtn, &QPushButton::clicked, this, &TEmpowersForm::okBitBtnClick);
    // Only edits of the flag column made while m_loading is off reach the database.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_loading && item->column() == kFlagColumn)
            DBGrid1Post(item->row());
    });
}

// Spontaneous show events come from the window system, as when a minimised window is restored.
// Only a show made by the program rereads the employees.
void TEmpowersForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TEmpowersForm::moveTo(int row)
{
    // Without rows the upper bound below would be -1, under the lower bound 0.
    if (DBGrid1->rowCount() == 0)
        return;
    // The navigator lambdas pass unchecked targets and rely on this clamp. With 5 rows, "next" on
    // row 4 asks for 5 and stays on 4, and "prior" on row 0 asks for -1 and stays on 0.
    row = qBound(0, row, DBGrid1->rowCount() - 1);
    // currentColumn() is -1 while no cell is current; column 0 is taken then.
    DBGrid1->setCurrentCell(row, qMax(0, DBGrid1->currentColumn()));
}

void TEmpowersForm::showFlag(int row, const QString& value)
{
    // itemChanged is raised inside setText, so the flag has to be set before that call and cleared
    // only after it.
    m_loading = true;
    DBGrid1->item(row, kFlagColumn)->setText(value);
    m_loading = false;
}

void TEmpowersForm::FormActivate()
{
    QList<rights::LoginFlag> flags;
    const bool read = rights::loginFlags(m_g, &flags);
    // Signals raised while the grid is being filled must not start a store, as m_stored does not
    // match the rows until the loop is done.
    m_loading = true;
    DBGrid1->setRowCount(int(flags.size()));
    m_stored.clear();
    for (int i = 0; i < flags.size(); ++i) {
        auto* name = new QTableWidgetItem(flags[i].name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(i, kNameColumn, name);
        DBGrid1->setItem(i, kFlagColumn, new QTableWidgetItem(flags[i].empowers));
        m_stored.append(flags[i].empowers);
    }
    m_loading = false;
    if (!read)
        plat::messageBox(msg::dbError());
    else if (!flags.isEmpty() && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentCell(0, kNameColumn);
}

// True means the cell equals the stored value, either because nothing had changed or because the
// store succeeded.
bool TEmpowersForm::DBGrid1Post(int row)
{
    if (row < 0 || row >= DBGrid1->rowCount())
        return false;
    const QString value = DBGrid1->item(row, kFlagColumn)->text();
    if (value == m_stored.value(row))
        return true;
    switch (rights::setLoginFlag(m_g, DBGrid1->item(row, kNameColumn)->text(), value)) {
    case rights::Outcome::Saved:
        m_stored[row] = value;
        return true;
    case rights::Outcome::Refused:
        plat::messageBox(refusal());
        break;
    case rights::Outcome::DeleteFailed:
    case rights::Outcome::Failed:
        plat::messageBox(msg::dbError());
        break;
    }
    // m_stored still holds the old value here. If "是" is stored and a change to "否" is refused,
    // the cell returns to "是"; showFlag keeps that write from starting another store.
    showFlag(row, m_stored.value(row));
    return false;
}

void TEmpowersForm::okBitBtnClick()
{
    switch (rights::clearEmptyLoginFlags(m_g)) {
    case rights::Outcome::Saved:
        // Rereading brings the flags just filled in into the grid and m_stored before the form
        // closes. After a refusal or an error the form stays open.
        FormActivate();
        accept();
        return;
    case rights::Outcome::Refused:
        plat::messageBox(refusal());
        return;
    case rights::Outcome::DeleteFailed:
    case rights::Outcome::Failed:
        plat::messageBox(msg::dbError());
        return;
    }
}

void registerRightsForms(TgrobalsForm& g)
{
    plat::registerModalForm<TEmpowersForm>(QStringLiteral("TEmpowersForm"), g);
    plat::registerModalForm<Tempower1Form>(QStringLiteral("Tempower1Form"), g);
    plat::registerModalForm<Tfunction_limitedForm>(QStringLiteral("Tfunction_limitedForm"), g);
}
