/*
 * Builds the entry window for one side and keeps it in step with m_entry, which holds the box
 * texts, the day and its stored rows. The handlers pass each action to the entry and then call
 * refreshBoxes, which copies the entry's state back into the widgets. m_showing is set during that
 * copying, so signals raised by the code itself are not taken for the operator's. The first show
 * runs FormActivate, and later shows leave the entry alone. The registry function opens a new
 * window on each call, so no entry state carries over from one opening to the next.
 */
#include "settlement/ui/other_money_form.h"

#include "core/grobals.h"
#include "listing/ui/grid.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "settlement/ui/other_money_print.h"
#include "settlement/ui/other_money_query_forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace other_money;

namespace {

// The text boxes switched writable or read-only together.
QStringList textBoxes(const Side& side)
{
    // 部门 and 经手人 are missing because they are combo boxes, and refreshBoxes uses this list to
    // switch line edits only.
    return {QString::fromLatin1(kBrief), QString::fromLatin1(kCode), side.amountColumn, QString::fromLatin1(kRemarks)};
}

}  // namespace

OtherMoneyForm::OtherMoneyForm(TgrobalsForm& g, const Side& side, QWidget* parent) : RecordForm(g, parent), m_entry(g, side)
{
    setObjectName(side.form);
    setWindowTitle(side.caption + u'-' + TgrobalsForm::get_software_name());

    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("日期:"), this));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch();

    auto* boxes = new QGridLayout;
    QList<recedit::Field> fields = m_entry.editor().config().fields;
    // fields is a copy, so the editor's configuration keeps its first field. This relies on the
    // day being configured first; in another order a different box would disappear.
    fields.removeFirst();  // the day is the picker's
    layBoxes(boxes, fields, 2, {}, DateTimePicker1);

    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button in a dialog is pressed by Enter, which here has to move on to the
        // next box.
        b->setAutoDefault(false);
        return b;
    };
    firstBitBtn = button(QStringLiteral("第一条"), "firstBitBtn");
    priorSpeedButton = button(QStringLiteral("上一条"), "priorSpeedButton");
    nextBitBtn = button(QStringLiteral("下一条"), "nextBitBtn");
    lastBitBtn = button(QStringLiteral("最后一条"), "lastBitBtn");
    okBitBtn = button(QStringLiteral("存盘"), "okBitBtn");
    addBitBtn = button(QStringLiteral("增加"), "addBitBtn");
    printBitBtn = button(QStringLiteral("打印"), "printBitBtn");
    quitBitBtn = button(QStringLiteral("退出"), "quitBitBtn");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, okBitBtn, addBitBtn, printBitBtn, quitBitBtn})
        buttons->addWidget(b);

    using listing::Column;
    // Each column names a field of the stored rows. The amount's field and caption differ by side
    // and come from it.
    DBGrid1 = new listing::Grid({{.caption = QStringLiteral("日期"), .column = QString::fromLatin1(kDate), .kind = Column::Kind::Date},
                                 {.caption = QStringLiteral("部门"), .column = QString::fromLatin1(kDepartment)},
                                 {.caption = QStringLiteral("摘要"), .column = QString::fromLatin1(kBrief)},
                                 {.caption = QStringLiteral("单号"), .column = QString::fromLatin1(kCode)},
                                 {.caption = side.gridAmount, .column = side.amountColumn, .kind = Column::Kind::Number},
                                 {.caption = QStringLiteral("经手人"), .column = QString::fromLatin1(kHandler)},
                                 {.caption = QStringLiteral("备注"), .column = QString::fromLatin1(kRemarks)}},
                                this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(new QLabel(m_entry.editor().config().note, this));
    resize(760, 520);

    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!m_showing)
            DateTimePicker1Change();
    });
    connect(firstBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &OtherMoneyForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::lastBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::okBitBtnClick);
    connect(addBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::addBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &OtherMoneyForm::printBitBtnClick);
    // "退出" only closes: nothing is stored.
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A row clicked, or the current row moved by the keys, is shown.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        // Needed beside currentRowChanged: a click on the row that is already current changes no
        // row, yet must bring that entry back into the boxes.
        if (!m_showing)
            DBGrid1CellClick();
    });
    // A negative row means that no row is current, so there is nothing to show.
    connect(DBGrid1, &listing::Grid::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0)
            DBGrid1CellClick();
    });
}

QStringList OtherMoneyForm::dropDownItems(const QString& column)
{
    if (column != QString::fromLatin1(kHandler))
        return RecordForm::dropDownItems(column);
    QComboBox* c = combo(column);
    const QString department = m_entry.box(QString::fromLatin1(kDepartment));
    QStringList items;
    if (department.isEmpty()) {
        // Without a department the combo's present items are handed back unchanged. If the combo
        // is not found, the list stays empty.
        for (int i = 0; c && i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    QList<QSqlRecord> rows;
    // A failed statement gives an empty list without a message here, the same result as a
    // department with no staff.
    if (!g().db().select(QStringLiteral("select name from name where department=? and name is not null and name<>''"), {department}, &rows))
        return items;
    for (const QSqlRecord& r : rows)
        items << r.value(0).toString();
    return items;
}

void OtherMoneyForm::refreshBoxes()
{
    // Without this mark setCurrentRow below could lead through currentRowChanged to
    // DBGrid1CellClick, and from there into refreshBoxes again. Do not return between here and the
    // reset at the end, or the window would stop reacting to the picker and the grid.
    m_showing = true;
    refreshTexts();
    const bool writable = m_entry.writable();
    // A column for which edit finds no line edit is skipped.
    for (const QString& column : textBoxes(m_entry.side()))
        if (QLineEdit* e = edit(column))
            e->setReadOnly(!writable);
    okBitBtn->setEnabled(m_entry.saveEnabled());
    addBitBtn->setEnabled(m_entry.addEnabled());
    const QDate day = m_entry.day();
    // An entry without a valid day leaves the picker where it is.
    if (day.isValid() && DateTimePicker1->date() != day)
        DateTimePicker1->setDate(day);
    // The rows go in before a row is selected, because shownRow counts within dayRows. When it is
    // negative, no row is selected here.
    DBGrid1->setRows(&m_entry.dayRows());
    if (m_entry.shownRow() >= 0)
        DBGrid1->setCurrentRow(m_entry.shownRow());
    m_showing = false;
}

void OtherMoneyForm::showEvent(QShowEvent* e)
{
    RecordForm::showEvent(e);
    // The opening steps run once: a closed preview or message box leaves the
    // entry as it is.
    if (!m_activated)
        FormActivate();
}

void OtherMoneyForm::FormActivate()
{
    // Set before the entry's opening steps, so that a show event arriving while they still run
    // cannot start them a second time.
    m_activated = true;
    m_entry.FormActivate();
    refreshBoxes();
}

void OtherMoneyForm::DateTimePicker1Change()
{
    // The picked date goes to the entry, and the refresh brings back the day the entry then holds.
    // If that differs, the picker is moved to it.
    m_entry.DateTimePicker1Change(DateTimePicker1->date());
    refreshBoxes();
}

void OtherMoneyForm::okBitBtnClick()
{
    m_entry.okBitBtnClick();
    refreshBoxes();
}

void OtherMoneyForm::addBitBtnClick()
{
    m_entry.addBitBtnClick();
    refreshBoxes();
    // 部门 gets the focus on every click of 增加, whether or not the entry started a new record.
    if (QComboBox* c = combo(QString::fromLatin1(kDepartment)))
        c->setFocus();
}

void OtherMoneyForm::printBitBtnClick()
{
    recedit::Values printed;
    // entryToPrint fills printed and tells whether there is something to print. The refresh runs
    // in both cases and comes before the preview, so the window behind the preview already shows
    // the entry's current state.
    const bool ready = m_entry.entryToPrint(&printed);
    refreshBoxes();
    if (ready)
        printEntry(g(), m_entry.side(), printed);
}

void OtherMoneyForm::firstBitBtnClick()
{
    m_entry.firstBitBtnClick();
    refreshBoxes();
}

void OtherMoneyForm::priorSpeedButtonClick()
{
    m_entry.priorSpeedButtonClick();
    refreshBoxes();
}

void OtherMoneyForm::nextBitBtnClick()
{
    m_entry.nextBitBtnClick();
    refreshBoxes();
}

void OtherMoneyForm::lastBitBtnClick()
{
    m_entry.lastBitBtnClick();
    refreshBoxes();
}

void OtherMoneyForm::DBGrid1CellClick()
{
    // The row is read before the refresh, which may select another one.
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    m_entry.DBGrid1CellClick(row);
    refreshBoxes();
}

void registerOtherMoneyForms(TgrobalsForm& g)
{
    // The registered functions keep the side's address and a reference to g, so both must live as
    // long as the registry can open these windows. The window itself lives on the stack and ends
    // with the modal call, whose result is returned.
    for (const Side* side : {&incomeSide(), &expenseSide()})
        plat::forms().add(side->form, [&g, side](const QVariantMap&) {
            OtherMoneyForm form(g, *side);
            return plat::showModal(&form);
        });
    // Registered along with the entry windows, so one call makes the slips and the queries
    // available by name too.
    registerSlipPrints(g);
    registerOtherMoneyQueryForms(g);
}
