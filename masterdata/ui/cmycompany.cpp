/*
 * Shows the company card as one labelled line edit per entry of company::fields() and leaves
 * loading and saving to a company::CompanyEditor. The boxes are kept in m_edits under their column
 * names, and that name is the key for every transfer between window and editor. Typing goes to the
 * editor at once, toBoxes carries the editor's values back, and saving first copies all boxes over
 * again. The first show loads the card through FormActivate.
 */
#include "masterdata/ui/cmycompany.h"

#include "core/grobals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TmycompanyForm::TmycompanyForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_editor(g)
{
    setWindowTitle(QStringLiteral("公司信息"));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const company::Field& f : company::fields()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(f.column + QStringLiteral("Edit"));
        m_edits.insert(f.column, e);
        grid->addWidget(new QLabel(f.starred ? f.label + QStringLiteral(" *") : f.label, this), row, 0);
        grid->addWidget(e, row, 1);
        // textEdited fires for typing but not for setText, so toBoxes does not write back into the
        // editor. The column is captured by copy because f ends with the loop.
        connect(e, &QLineEdit::textEdited, this, [this, column = f.column](const QString& t) { m_editor.setBox(column, t); });
        ++row;
    }
    // The named pointers are shortcuts into m_edits. value() gives nullptr for a column that is
    // not among the fields, so these names must match company::fields().
    unitnameEdit = m_edits.value(QStringLiteral("unitname"));
    telEdit = m_edits.value(QStringLiteral("tel"));
    faxEdit = m_edits.value(QStringLiteral("fax"));
    addressEdit = m_edits.value(QStringLiteral("address"));
    postEdit = m_edits.value(QStringLiteral("post"));
    emailEdit = m_edits.value(QStringLiteral("email"));
    unitnetEdit = m_edits.value(QStringLiteral("unitnet"));
    banknameEdit = m_edits.value(QStringLiteral("bankname"));
    bankcodeEdit = m_edits.value(QStringLiteral("bankcode"));
    bankname2Edit = m_edits.value(QStringLiteral("bankname2"));
    bankcode2Edit = m_edits.value(QStringLiteral("bankcode2"));
    taxcodeEdit = m_edits.value(QStringLiteral("taxcode"));

    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    okBitBtn = button(QStringLiteral("存盘"));
    refreshBitBtn = button(QStringLiteral("刷新"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {okBitBtn, refreshBitBtn, quitBitBtn})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(460, 420);

    connect(okBitBtn, &QPushButton::clicked, this, &TmycompanyForm::okBitBtnClick);
    connect(refreshBitBtn, &QPushButton::clicked, this, &TmycompanyForm::refreshBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TmycompanyForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show made by the program loads the card; restoring the window later leaves
    // typed text in place.
    if (!e->spontaneous() && !m_activated)
        FormActivate();
}

void TmycompanyForm::toBoxes()
{
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it)
        it.value()->setText(m_editor.box(it.key()));
    // Whether saving is allowed is asked again on each fill, so the button follows the editor's
    // state after loading.
    okBitBtn->setEnabled(m_editor.canSave());
}

void TmycompanyForm::FormActivate()
{
    m_activated = true;
    m_editor.FormActivate();
    toBoxes();
}

void TmycompanyForm::editfirst()
{
    m_editor.editfirst();
    toBoxes();
}

void TmycompanyForm::companeytoedit()
{
    m_editor.companeytoedit();
    toBoxes();
}

void TmycompanyForm::okBitBtnClick()
{
    // What the boxes show is what is saved.
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it)
        m_editor.setBox(it.key(), it.value()->text());
    m_editor.okBitBtnClick();
}

void TmycompanyForm::refreshBitBtnClick() { m_editor.refreshBitBtnClick(); }
