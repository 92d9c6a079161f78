/*
 * Edits the suppliers or customers of one table, the kind given at construction choosing the
 * table, checks and rights key. The base editor holds the box values; the handlers here change or
 * read them through editor() and call refreshBoxes() to show the result. A save runs from the
 * boxes through partner::ok1 to the store and a reload, while opening, refresh and a finished
 * import go through FormActivate.
 */
#include "masterdata/ui/cpartner_editor.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/pinyin.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

}  // namespace

TpartnerEditorForm::TpartnerEditorForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent)
    : RecordEditorForm(g, partner::editorConfig(kind), partner::editorCaption(kind), parent), m_kind(kind)
{
    seek_cxBitBtn = addExtraButton(QStringLiteral("查找"), false);
    out_dataBitBtn = addExtraButton(QStringLiteral("导出数据"), false);
    in_dataBitBtn = addExtraButton(QStringLiteral("导入数据"), true);
    connect(seek_cxBitBtn, &QPushButton::clicked, this, &TpartnerEditorForm::seek_cxBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TpartnerEditorForm::out_dataBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TpartnerEditorForm::in_dataBitBtnClick);
    rewire(okBitBtn, &TpartnerEditorForm::okBitBtnClick);
    rewire(addBitBtn, &TpartnerEditorForm::addBitBtnClick);
    rewire(refreshBitBtn, &TpartnerEditorForm::refreshBitBtnClick);
    // "删除" (which asks first) is also the Esc key.
    plat::setEscapeButton(this, deleteBitBtn);

    noteLabel = nullptr;
    // The base constructor has already built these labels, so they are found by their text. The
    // caption match is exact: "代码" becomes "代码 *", a longer caption stays as it is. Without a note
    // noteLabel stays null.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->text().startsWith(QStringLiteral("注：")))
            noteLabel = l;
        else if (l->text() == QStringLiteral("代码") || l->text() == QStringLiteral("全称"))
            l->setText(l->text() + QStringLiteral(" *"));
    }
}

void TpartnerEditorForm::rewire(QPushButton* button, void (TpartnerEditorForm::*handler)())
{
    // The null slot drops every connection from this click to the form; an earlier handler left in
    // place would run beside the new one.
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
}

void TpartnerEditorForm::showEvent(QShowEvent* e)
{
    // Our own opening in place of the plain record editor's.
    QDialog::showEvent(e);
    // Show events also come when a minimised window returns; m_opened keeps those from throwing
    // away what is being edited.
    if (!m_opened)
        FormActivate();
}

void TpartnerEditorForm::FormActivate()
{
    m_opened = true;
    RecordEditorForm::FormActivate();
    recedit::Editor& ed = editor();
    if (ed.count() == 0) {
        // The first party of an empty table: stored by "存盘" as it is.
        ed.setBox(QStringLiteral("code"), QStringLiteral("C00001"));
        refreshBoxes();
    }
}

void TpartnerEditorForm::refreshBitBtnClick() { FormActivate(); }

void TpartnerEditorForm::addBitBtnClick()
{
    RecordEditorForm::addBitBtnClick();
    recedit::Editor& ed = editor();
    // If the base did not start a new record, going on would put the proposed code over that of
    // the party shown.
    if (!ed.adding())
        return;
    ed.setBox(QStringLiteral("code"), partner::proposedCode(ed.g(), m_kind));
    refreshBoxes();
}

void TpartnerEditorForm::okBitBtnClick()
{
    recedit::Editor& ed = editor();
    if (!ed.canChange())
        return;
    if (readBackStored())
        return;
    // A new party (also the first of an empty table), or the party shown.
    const QString self = ed.editedKey();
    const recedit::Values boxes = ed.boxes();
    if (!partner::ok1(ed.g(), m_kind, boxes, self))
        return;
    // The stored party is shown: a second "存盘" stores it again, never over
    // another party.
    if (ed.store(partner::recordWrite(m_kind, ed.config().fields, boxes, self), partner::repeatText))
        ed.reloadStored(boxes.value(QStringLiteral("code")));
    refreshBoxes();
}

void TpartnerEditorForm::seek_cxBitBtnClick()
{
    recedit::Editor& ed = editor();
    TgrobalsForm& g = ed.g();
    const QString op = g.get_Operator();
    // The super user passes without a lookup; other operators need the "查询" right under this
    // kind's key.
    if (op != msg::superUser() && !g.seek3(op, partner::rightsKey(m_kind), QStringLiteral("查询")).found()) {
        plat::messageBox(QStringLiteral("对不起,你无权使用"));
        return;
    }
    if (!plat::forms().showModal(partner::searchForm(m_kind))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    // The search form may have changed the party shown.
    if (!ed.adding() && ed.count() > 0) {
        ed.reload(ed.currentKey());
        refreshBoxes();
    }
}

void TpartnerEditorForm::out_dataBitBtnClick()
{
    TgrobalsForm& g = editor().g();
    const std::optional<int> n = g.all_num(partner::table(m_kind));
    if (!n || *n == 0)
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"), partner::table(m_kind) + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    msg::tellExport(partner::exportCsv(g, m_kind, path));
}

void TpartnerEditorForm::in_dataBitBtnClick()
{
    if (!editor().canChange())
        return;
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;
    const plat::CsvResult r = partner::importCsv(editor().g(), m_kind, path);
    msg::tellCsv(r, msg::importCounts(r));
    // The import may have added parties, so a finished one starts the form again; otherwise the
    // boxes stay as they are.
    if (r.done())
        FormActivate();
}

void TpartnerEditorForm::boxChanged(const QString& column, const QString& text)
{
    if (column == QLatin1String("unitname"))
        unitnameEditChange(text);
}

void TpartnerEditorForm::unitnameEditChange(const QString& text)
{
    // Each change of the full name replaces the short name, even one typed by hand, so a different
    // short name has to be typed last.
    editor().setBox(QStringLiteral("short"), chinese_to_pinyin(text, 0));
    refreshBoxes();
}
