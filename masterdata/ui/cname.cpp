/*
 * Adapts the general record editor to staff: it supplies the staff configuration, adds CSV export
 * and import, and puts its own save and delete on the base form's buttons. Both work on the base's
 * recedit::Editor for the boxes and the current record, while the staff functions do the table
 * work. After a save or delete the editor is moved to the record to show, and refreshBoxes then
 * brings the window in line with it.
 */
#include "masterdata/ui/cname.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/staff.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

}  // namespace

TNameForm::TNameForm(TgrobalsForm& g, QWidget* parent)
    : RecordEditorForm(g, staff::editorConfig(), QStringLiteral("员工资料"), parent)
{
    out_dataBitBtn = addExtraButton(QStringLiteral("导出数据"), false);
    in_dataBitBtn = addExtraButton(QStringLiteral("导入数据"), true);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TNameForm::out_dataBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TNameForm::in_dataBitBtnClick);
    rewire(okBitBtn, &TNameForm::okBitBtnClick);
    rewire(deleteBitBtn, &TNameForm::deleteBitBtnClick);
    // A label is matched by its whole text, so "姓名" becomes "姓名 *" while a longer caption
    // containing it stays as it is. If a caption changes, this list must change with it.
    static const QStringList required = {QStringLiteral("姓名"), QStringLiteral("工号"), QStringLiteral("性别"), QStringLiteral("部门")};
    for (QLabel* l : findChildren<QLabel*>())
        if (required.contains(l->text()))
            l->setText(l->text() + QStringLiteral(" *"));
}

void TNameForm::rewire(QPushButton* button, void (TNameForm::*handler)())
{
    // A null method drops every connection from this button's clicked signal to this form, so that
    // a click does not run an inherited handler as well as the new one.
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
}

void TNameForm::okBitBtnClick()
{
    recedit::Editor& ed = editor();
    if (!ed.canChange() || readBackStored())
        return;
    if (!plat::confirm(QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?"), msg::hintCaption()))
        return;
    if (!ed.cansave1())
        return;
    // A new person (also the first of an empty table), or the person shown,
    // whose code and name may change.
    const QString self = ed.editedKey();
    const recedit::Values boxes = ed.boxes();
    // self names the stored row to write, but the reload uses the code from the boxes: if code 001
    // was changed to 002, the person can only be found again as 002. After a failed store there is
    // no reload.
    if (ed.store(staff::recordWrite(boxes, self), staff::repeatText))
        ed.reloadStored(boxes.value(QStringLiteral("code")));
    refreshBoxes();
}

void TNameForm::deleteBitBtnClick()
{
    recedit::Editor& ed = editor();
    if (!ed.canChange() || ed.adding() || ed.count() == 0)
        return;
    if (!msg::askDelete())
        return;
    const QString code = ed.currentKey();
    // The neighbour is looked up before the delete, while the person's row is still there to
    // search from.
    const QString before = staff::codeBefore(ed.g(), code);
    switch (staff::remove(ed.g(), code)) {
    case staff::DeleteOutcome::Deleted:
        ed.reload(before);
        break;
    // Nothing was deleted in this case or the next, so the shown person stays and the refresh is
    // skipped.
    case staff::DeleteOutcome::InUse:
        plat::messageBox(staff::inUseText());
        return;
    case staff::DeleteOutcome::Failed:
        plat::messageBox(msg::dbError());
        return;
    }
    refreshBoxes();
}

void TNameForm::out_dataBitBtnClick()
{
    TgrobalsForm& g = editor().g();
    const std::optional<int> n = g.all_num(staff::table());
    // An empty optional means the count itself failed; like an empty table, it ends the export
    // before a file is asked for.
    if (!n || *n == 0)
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"), QStringLiteral("name.csv"));
    if (path.isEmpty())
        return;
    msg::tellExport(staff::exportCsv(g, path));
}

void TNameForm::in_dataBitBtnClick()
{
    if (!editor().canChange())
        return;
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;
    const plat::CsvResult r = staff::importCsv(editor().g(), path);
    msg::tellCsv(r, msg::importCounts(r));
    // The table is read again only after a completed import; otherwise the record on screen is
    // left as it was.
    if (r.done())
        FormActivate();
}
