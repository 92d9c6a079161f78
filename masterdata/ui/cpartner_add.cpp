/*
 * Lets the operator enter one new supplier or customer, with the kind choosing the title and the
 * rules inside partner::QuickAdd. The base RecordForm lays out the boxes and reads and writes them
 * through boxText and setBoxText, so QuickAdd holds the values. Each show starts afresh, and the
 * dialog is accepted only when QuickAdd reports a successful save.
 */
#include "masterdata/ui/cpartner_add.h"

#include "core/grobals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TpartnerAddForm::TpartnerAddForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent)
    : RecordForm(g, parent), m_add(g, kind)
{
    setWindowTitle(kind == partner::Kind::Supplier ? QStringLiteral("供应商资料-增加") : QStringLiteral("客户资料-增加"));
    // The boxes take what is typed; Enter does not move on here.
    setEnterMovesOn(false);
    auto* grid = new QGridLayout;
    layBoxes(grid, m_add.fields(), 2, {QStringLiteral("code"), QStringLiteral("unitname")});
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
    // There is no flag for a first show here: each time the program shows the dialog, the previous
    // entry is cleared.
    if (!e->spontaneous())
        FormActivate();
}

void TpartnerAddForm::FormActivate()
{
    m_add.FormActivate();
    refreshTexts();
    okBitBtn->setEnabled(true);
    // edit() is checked for null in case the fields contain no such box.
    if (QLineEdit* e = edit(QStringLiteral("unitname")))
        e->setFocus();
}

void TpartnerAddForm::okBitBtnClick()
{
    // On refusal the dialog stays open with the typed values, so they can be corrected and saved
    // again.
    if (m_add.okBitBtnClick())
        accept();
}

void TpartnerAddForm::quitBitBtnClick() { reject(); }

void TpartnerAddForm::regionBoxEnter() { fillDropDown(QStringLiteral("region")); }

void TpartnerAddForm::unitnameEditChange(const QString& text)
{
    m_add.unitnameEditChange(text);
    // The name can affect other values held by QuickAdd, so all boxes are shown again, not just
    // this one.
    refreshTexts();
}

void TpartnerAddForm::boxChanged(const QString& column, const QString& text)
{
    // Only the name has a follow-up; for other columns setBoxText storing the text is enough.
    if (column == QLatin1String("unitname"))
        unitnameEditChange(text);
}
