#include "masterdata/ui/record_form.h"

#include "core/grobals.h"
#include "masterdata/ui/field_boxes.h"
#include "platform/forms.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordEditorForm::RecordEditorForm(TgrobalsForm& g, recedit::Config config, const QString& caption, QWidget* parent)
    : QDialog(parent), m_editor(g, std::move(config))
{
    setWindowTitle(caption);
    auto* grid = new QGridLayout;
    const auto& fields = m_editor.config().fields;
    const int perColumn = (int(fields.size()) + 1) / 2;
    QWidget* previous = nullptr;
    for (int i = 0; i < fields.size(); ++i) {
        const recedit::Field& f = fields[i];
        QLineEdit* e;
        QWidget* w;
        if (!f.source.isEmpty()) {
            auto* c = new QComboBox(this);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            m_combos.insert(f.column, c);
            e = c->lineEdit();
            w = c;
            c->installEventFilter(this);
            connect(c, &QComboBox::textActivated, this, [this, col = f.column](const QString& t) {
                if (!m_filling)
                    typeInto(col, t);
            });
        } else {
            e = new QLineEdit(this);
            w = e;
        }
        e->installEventFilter(this);
        m_edits.insert(f.column, e);
        connect(e, &QLineEdit::textEdited, this, [this, col = f.column](const QString& t) { typeInto(col, t); });
        const int row = i % perColumn, col = (i / perColumn) * 2;
        grid->addWidget(new QLabel(f.label, this), row, col);
        grid->addWidget(w, row, col + 1);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    all_numLabel = new QLabel(this);
    now_numLabel = new QLabel(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(all_numLabel);
    labels->addStretch();
    labels->addWidget(now_numLabel);

    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    addBitBtn = button(QStringLiteral("增加"));
    okBitBtn = button(QStringLiteral("存盘"));
    deleteBitBtn = button(QStringLiteral("删除"));
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    refreshBitBtn = button(QStringLiteral("刷新"));
    helpBitBtn = button(QStringLiteral("帮助"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* cancel = button(QStringLiteral("取消"));
    m_changing = {addBitBtn, okBitBtn, deleteBitBtn};

    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn})
        row1->addWidget(b);
    m_extra = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row2->addLayout(m_extra);
    row2->addStretch();
    for (QPushButton* b : {refreshBitBtn, helpBitBtn, cancel, quitBitBtn})
        row2->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    if (!m_editor.config().note.isEmpty())
        layout->addWidget(new QLabel(m_editor.config().note, this));
    layout->addLayout(labels);
    layout->addLayout(row1);
    layout->addLayout(row2);

    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, refreshBitBtn,
                           helpBitBtn, quitBitBtn, cancel})
        if (m_editor.config().hiddenButtons.contains(b->text()))
            b->hide();
    connect(addBitBtn, &QPushButton::clicked, this, &RecordEditorForm::addBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &RecordEditorForm::okBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &RecordEditorForm::deleteBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &RecordEditorForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &RecordEditorForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &RecordEditorForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &RecordEditorForm::lastBitBtnClick);
    connect(refreshBitBtn, &QPushButton::clicked, this, &RecordEditorForm::refreshBitBtnClick);
    connect(helpBitBtn, &QPushButton::clicked, this, &RecordEditorForm::helpBitBtnClick);
    // "退出" and "取消" only close: nothing is stored, no check runs.
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* RecordEditorForm::edit(const QString& column) const { return m_edits.value(column.toLower()); }

QPushButton* RecordEditorForm::addExtraButton(const QString& caption, bool changesData)
{
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    m_extra->addWidget(b);
    if (changesData)
        m_changing.append(b);
    return b;
}

void RecordEditorForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated)
        FormActivate();
}

void RecordEditorForm::refreshBoxes()
{
    m_filling = true;
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        if (it.value()->text() != m_editor.box(it.key()))
            it.value()->setText(m_editor.box(it.key()));
        it.value()->setReadOnly(m_editor.locked(it.key()));
        if (QComboBox* c = m_combos.value(it.key()))
            c->setEnabled(!m_editor.locked(it.key()));
    }
    m_filling = false;
    all_numLabel->setText(m_editor.allNumText());
    now_numLabel->setText(m_editor.nowNumText());
    for (QPushButton* b : m_changing)
        b->setEnabled(m_editor.canChange());
    deleteBitBtn->setEnabled(m_editor.canDelete());
    afterRefresh();
}

void RecordEditorForm::typeInto(const QString& column, const QString& text)
{
    m_editor.setBox(column, text);
    if (QLineEdit* e = edit(column); e && e->text() != text) {
        m_filling = true;
        e->setText(text);
        m_filling = false;
    }
    boxChanged(column.toLower(), text);
    refreshBoxes();
}

void RecordEditorForm::boxChanged(const QString&, const QString&) {}

void RecordEditorForm::fillDropDown(const QString& column)
{
    QComboBox* c = combo(column);
    if (!c)
        return;
    for (const recedit::Field& f : m_editor.config().fields) {
        if (f.column != column || f.source.isEmpty())
            continue;
        const QStringList values = sourceValues(m_editor.g(), f.source);
        // Entering the box refreshes its list but keeps what it holds.
        m_filling = true;
        setDropDownItems(c, values, c->currentText());
        m_filling = false;
    }
}

bool RecordEditorForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on exactly as Tab does.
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

void RecordEditorForm::FormActivate()
{
    m_activated = true;
    m_editor.FormActivate();
    refreshBoxes();
}

void RecordEditorForm::okBitBtnClick()
{
    m_editor.okBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::addBitBtnClick()
{
    m_editor.addBitBtnClick();
    refreshBoxes();
    if (!m_edits.isEmpty())
        edit(m_editor.config().fields.first().column)->setFocus();
}

void RecordEditorForm::deleteBitBtnClick()
{
    m_editor.deleteBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::firstBitBtnClick()
{
    m_editor.firstBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::priorSpeedButtonClick()
{
    m_editor.priorSpeedButtonClick();
    refreshBoxes();
}

void RecordEditorForm::nextBitBtnClick()
{
    m_editor.nextBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::lastBitBtnClick()
{
    m_editor.lastBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::refreshBitBtnClick()
{
    m_editor.refreshBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::helpBitBtnClick() { plat::forms().showModal(QStringLiteral("TremarksForm")); }
