#include "masterdata/ui/cpartner_add.h"

#include "core/grobals.h"
#include "masterdata/ui/field_boxes.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TpartnerAddForm::TpartnerAddForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent)
    : QDialog(parent), m_g(g), m_add(g, kind)
{
    setWindowTitle(kind == partner::Kind::Supplier ? QStringLiteral("供应商资料-增加") : QStringLiteral("客户资料-增加"));
    auto* grid = new QGridLayout;
    const QList<recedit::Field>& fields = m_add.fields();
    const QList<FieldBox> boxes = layFieldBoxes(
        this, grid, fields, 2, {QStringLiteral("code"), QStringLiteral("unitname")},
        [this](const QString& column, const QString& t) { typeInto(column, t); },
        [this](const QString& column, const QString& t) {
            if (!m_filling)
                typeInto(column, t);
        });
    for (const FieldBox& b : boxes) {
        m_edits.insert(b.column, b.edit);
        if (b.combo)
            m_regionBox = b.combo;
    }
    okBitBtn = new QPushButton(QStringLiteral("存盘"), this);
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    okBitBtn->setAutoDefault(false);
    quitBitBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBitBtn);
    buttons->addWidget(quitBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(okBitBtn, &QPushButton::clicked, this, &TpartnerAddForm::okBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TpartnerAddForm::quitBitBtnClick);
}

void TpartnerAddForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormActivate();
}

bool TpartnerAddForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_regionBox && e->type() == QEvent::FocusIn)
        regionBoxEnter();
    return QDialog::eventFilter(o, e);
}

void TpartnerAddForm::FormActivate()
{
    m_add.FormActivate();
    refresh();
    okBitBtn->setEnabled(true);
    if (QLineEdit* e = edit(QStringLiteral("unitname")))
        e->setFocus();
}

void TpartnerAddForm::okBitBtnClick()
{
    if (m_add.okBitBtnClick())
        accept();
}

void TpartnerAddForm::quitBitBtnClick() { reject(); }

void TpartnerAddForm::regionBoxEnter()
{
    if (!m_regionBox)
        return;
    const QStringList regions = sourceValues(m_g, QStringLiteral("region.region"));
    // The list is refreshed; what the box holds stays.
    m_filling = true;
    setDropDownItems(m_regionBox, regions, m_regionBox->currentText());
    m_filling = false;
}

void TpartnerAddForm::unitnameEditChange(const QString& text)
{
    m_add.unitnameEditChange(text);
    refresh();
}

void TpartnerAddForm::typeInto(const QString& column, const QString& text)
{
    m_add.setBox(column, text);
    if (QLineEdit* e = edit(column); e && e->text() != text) {
        m_filling = true;
        e->setText(text);
        m_filling = false;
    }
    if (column.toLower() == QLatin1String("unitname"))
        unitnameEditChange(text);
}

void TpartnerAddForm::refresh()
{
    m_filling = true;
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        const QString text = m_add.box(it.key());
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    m_filling = false;
}
