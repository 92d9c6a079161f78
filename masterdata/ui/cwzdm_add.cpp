/*
 * Runs the quick-add dialog for one goods. The values live in m_add, which the boxes read and
 * write through boxText and setBoxText; after activation or a change of category, refresh copies
 * them back into the widgets together with the count text. A successful store closes the dialog as
 * accepted, and both other buttons reject it.
 */
#include "masterdata/ui/cwzdm_add.h"

#include "core/grobals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TWzdm_addform::TWzdm_addform(TgrobalsForm& g, QWidget* parent) : RecordForm(g, parent), m_add(g)
{
    setWindowTitle(QStringLiteral("商品名称"));
    auto* grid = new QGridLayout;
    layBoxes(grid, goods::quickAddFields(), 2, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type")});

    all_numLabel = new QLabel(this);
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a box would
        // then press one of them.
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
    // Not again when the window is merely restored.
    if (!e->spontaneous())
        FormActivate();
}

void TWzdm_addform::FormActivate()
{
    // m_add is prepared first, because refresh shows what it holds.
    m_add.FormActivate();
    refresh();
    if (QLineEdit* e = edit(QStringLiteral("code")))
        e->setFocus();
}

void TWzdm_addform::refresh()
{
    refreshTexts();
    all_numLabel->setText(m_add.allNumText());
}

void TWzdm_addform::boxChanged(const QString& column, const QString& text)
{
    if (column == QLatin1String("type"))
        wzdmlBoxChange(text);
}

void TWzdm_addform::wzdmlBoxChange(const QString& text)
{
    m_add.wzdmlBoxChange(text);
    refresh();
}

// Narrows the category list to names containing the typed text in either case: "ab" keeps "Abc"
// and drops "xyz". With nothing typed the list stays whole.
QStringList TWzdm_addform::dropDownItems(const QString& column)
{
    QStringList values = RecordForm::dropDownItems(column);
    const QString typed = combo(column) ? combo(column)->currentText() : QString();
    if (column == QLatin1String("type") && !typed.isEmpty())
        values = values.filter(typed, Qt::CaseInsensitive);
    return values;
}

void TWzdm_addform::okBitBtnClick()
{
    // When the store is refused the dialog stays open with its boxes, so the entry can be
    // corrected.
    if (m_add.okBitBtnClick())
        accept();
}

void TWzdm_addform::quitBitBtnClick() { reject(); }

void TWzdm_addform::cancelBitBtnClick() { reject(); }
