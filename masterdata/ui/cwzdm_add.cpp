#include "masterdata/ui/cwzdm_add.h"

#include "core/grobals.h"
#include "masterdata/ui/field_boxes.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TWzdm_addform::TWzdm_addform(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g), m_add(g)
{
    setWindowTitle(QStringLiteral("商品名称"));
    auto* grid = new QGridLayout;
    const QList<recedit::Field>& fields = goods::quickAddFields();
    QWidget* previous = nullptr;
    const QList<FieldBox> boxes = layFieldBoxes(
        this, grid, fields, 2, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type")},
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
        if (previous)
            setTabOrder(previous, b.widget);
        previous = b.widget;
    }

    all_numLabel = new QLabel(this);
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    okBitBtn = button(QStringLiteral("存盘"));
    quitBitBtn = button(QStringLiteral("退出"));
    cancelBitBtn = button(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all_numLabel);
    buttons->addStretch();
    for (QPushButton* b : {okBitBtn, quitBitBtn, cancelBitBtn})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("注：每次修改数据时，必须存盘，* 表示该项必须填写"), this));
    layout->addLayout(buttons);

    connect(okBitBtn, &QPushButton::clicked, this, &TWzdm_addform::okBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TWzdm_addform::quitBitBtnClick);
    connect(cancelBitBtn, &QPushButton::clicked, this, &TWzdm_addform::cancelBitBtnClick);
}

void TWzdm_addform::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TWzdm_addform::FormActivate()
{
    m_add.FormActivate();
    refresh();
    if (QLineEdit* e = edit(QStringLiteral("code")))
        e->setFocus();
}

void TWzdm_addform::refresh()
{
    m_filling = true;
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        const QString text = m_add.box(it.key());
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    m_filling = false;
    all_numLabel->setText(m_add.allNumText());
}

void TWzdm_addform::typeInto(const QString& column, const QString& text)
{
    m_add.setBox(column, text);
    if (QLineEdit* e = edit(column); e && e->text() != text) {
        m_filling = true;
        e->setText(text);
        m_filling = false;
    }
    if (column.toLower() == QLatin1String("type"))
        wzdmlBoxChange(text);
}

void TWzdm_addform::wzdmlBoxChange(const QString& text)
{
    m_add.wzdmlBoxChange(text);
    refresh();
}

void TWzdm_addform::fillDropDown(const QString& column, const QString& typed)
{
    QComboBox* c = m_combos.value(column);
    if (!c)
        return;
    for (const recedit::Field& f : goods::quickAddFields()) {
        if (f.column != column || f.source.isEmpty())
            continue;
        QStringList values = sourceValues(m_g, f.source);
        // The category box offers the names that contain what is typed.
        if (column == QLatin1String("type") && !typed.isEmpty())
            values = values.filter(typed, Qt::CaseInsensitive);
        m_filling = true;
        setDropDownItems(c, values, typed);
        m_filling = false;
    }
}

bool TWzdm_addform::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on as Tab does.
            focusNextChild();
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn)
        for (auto it = m_combos.constBegin(); it != m_combos.constEnd(); ++it)
            if (it.value() == o)
                fillDropDown(it.key(), it.value()->currentText());
    return QDialog::eventFilter(o, e);
}

void TWzdm_addform::okBitBtnClick()
{
    if (m_add.okBitBtnClick())
        accept();
}

void TWzdm_addform::quitBitBtnClick() { reject(); }

void TWzdm_addform::cancelBitBtnClick() { reject(); }
