#include "masterdata/ui/cwzdm_cx.h"

#include "core/grobals.h"
#include "masterdata/ui/field_boxes.h"
#include "core/money.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QTableWidget>
#include <QVBoxLayout>

TWzdm_cxform::TWzdm_cxform(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_search(g)
{
    setWindowTitle(QStringLiteral("商品名称"));
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };

    findEdit = new QLineEdit(this);
    findBitBtn = button(QStringLiteral("开始查找"));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("查找"), this));
    findRow->addWidget(findEdit, 1);
    findRow->addWidget(findBitBtn);
    findEdit->installEventFilter(this);

    auto* grid = new QGridLayout;
    const QList<recedit::Field>& fields = goods::searchFields();
    QWidget* previous = findBitBtn;
    setTabOrder(findEdit, findBitBtn);
    const QList<FieldBox> boxes = layFieldBoxes(
        this, grid, fields, 3, {},
        [this](const QString& column, const QString& t) { typeInto(column, t); },
        [this](const QString& column, const QString& t) {
            if (!m_filling)
                typeInto(column, t);
        });
    for (const FieldBox& b : boxes) {
        b.edit->installEventFilter(this);
        m_edits.insert(b.column, b.edit);
        if (b.combo)
            m_combos.insert(b.column, b.combo);
        setTabOrder(previous, b.widget);
        previous = b.widget;
    }

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_filling)
            DBGrid1CellClick(row);
    });

    addBitBtn = button(QStringLiteral("增加"));
    okBitBtn = button(QStringLiteral("存盘"));
    deleteBitBtn = button(QStringLiteral("删除"));
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    printBitBtn = button(QStringLiteral("打印"));
    cancelBitBtn = button(QStringLiteral("取消"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn,
                           printBitBtn, cancelBitBtn, quitBitBtn})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);

    connect(findBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::findBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::okBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::deleteBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TWzdm_cxform::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::lastBitBtnClick);
    // "退出" and "取消" only close.
    connect(quitBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::quitBitBtnClick);
    connect(cancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TWzdm_cxform::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated)
        FormActivate();
}

void TWzdm_cxform::FormActivate()
{
    m_activated = true;
    m_search.FormActivate();
    findEdit->clear();
    refresh();
    findEdit->setFocus();
}

void TWzdm_cxform::refresh()
{
    m_filling = true;
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        const QString text = m_search.box(it.key());
        if (it.value()->text() != text)
            it.value()->setText(text);
        it.value()->setReadOnly(m_search.locked(it.key()));
    }
    m_filling = false;
    okBitBtn->setEnabled(m_search.canChange());
    deleteBitBtn->setEnabled(m_search.canChange());
    if (m_search.index() >= 0 && DBGrid1->currentRow() != m_search.index()) {
        m_filling = true;
        DBGrid1->setCurrentCell(m_search.index(), 0);
        m_filling = false;
    }
}

void TWzdm_cxform::fillGrid()
{
    m_filling = true;
    const QList<QSqlRecord>& rows = m_search.rows();
    DBGrid1->clear();
    DBGrid1->setRowCount(int(rows.size()));
    if (rows.isEmpty()) {
        DBGrid1->setColumnCount(0);
        m_filling = false;
        return;
    }
    const QSqlRecord& first = rows.first();
    DBGrid1->setColumnCount(first.count());
    QStringList headers;
    for (int c = 0; c < first.count(); ++c)
        headers << first.fieldName(c);
    DBGrid1->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < first.count(); ++c) {
            const QVariant v = rows[r].value(c);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            DBGrid1->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : number ? money::numberText(v.toDouble()) : v.toString()));
        }
    }
    m_filling = false;
}

void TWzdm_cxform::typeInto(const QString& column, const QString& text)
{
    m_search.setBox(column, text);
    if (QLineEdit* e = edit(column); e && e->text() != text) {
        m_filling = true;
        e->setText(text);
        m_filling = false;
    }
}

void TWzdm_cxform::fillDropDown(const QString& column)
{
    QComboBox* c = m_combos.value(column);
    if (!c)
        return;
    for (const recedit::Field& f : goods::searchFields()) {
        if (f.column != column || f.source.isEmpty())
            continue;
        const QStringList values = sourceValues(m_search.g(), f.source);
        m_filling = true;
        setDropDownItems(c, values, c->currentText());
        m_filling = false;
    }
}

bool TWzdm_cxform::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == findEdit)
                findBitBtnClick();
            else
                focusNextChild();
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn)
        for (auto it = m_combos.constBegin(); it != m_combos.constEnd(); ++it)
            if (it.value() == o)
                fillDropDown(it.key());
    return QDialog::eventFilter(o, e);
}

void TWzdm_cxform::findBitBtnClick()
{
    m_search.findBitBtnClick(findEdit->text());
    fillGrid();
    refresh();
}

void TWzdm_cxform::okBitBtnClick()
{
    if (m_search.okBitBtnClick(findEdit->text()))
        fillGrid();
    refresh();
}

void TWzdm_cxform::deleteBitBtnClick()
{
    if (m_search.deleteBitBtnClick()) {
        accept();
        return;
    }
    refresh();
}

void TWzdm_cxform::firstBitBtnClick()
{
    m_search.firstBitBtnClick();
    refresh();
}

void TWzdm_cxform::priorSpeedButtonClick()
{
    m_search.priorSpeedButtonClick();
    refresh();
}

void TWzdm_cxform::nextBitBtnClick()
{
    m_search.nextBitBtnClick();
    refresh();
}

void TWzdm_cxform::lastBitBtnClick()
{
    m_search.lastBitBtnClick();
    refresh();
}

void TWzdm_cxform::DBGrid1CellClick(int row)
{
    m_search.DBGrid1CellClick(row);
    refresh();
}

void TWzdm_cxform::quitBitBtnClick() { reject(); }
