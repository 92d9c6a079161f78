/*
 * Builds the goods editor on top of the general record editor. The constructor adds four buttons
 * and replaces the base's click handlers with this class's own, which pass the work on and, for
 * all but adding, finish with wzdmtoedit so that a zero discount is shown as 100. Changes to the
 * name or the category arrive through boxChanged and fill other boxes in the editor, after which
 * refreshBoxes brings the widgets into line. Searching and printing go through the registry of
 * forms, filled at the end of the file.
 */
#include "masterdata/ui/cwzdm.h"

#include "core/grobals.h"
#include "core/csvtell.h"
#include "core/messages.h"
#include "masterdata/goods.h"
#include "masterdata/pinyin.h"
#include "masterdata/ui/cwzdm_add.h"
#include "masterdata/ui/cwzdm_cx.h"
#include "masterdata/ui/cwzdmprint.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


namespace {

// The boxes that must be filled carry a "*" beside their label.
const QStringList& starred()
{
    // These texts must equal the label captions exactly, since the constructor compares whole
    // strings; a caption worded differently gets no star.
    static const QStringList s = {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("商品简称"),
                                  QStringLiteral("规格/型号"), QStringLiteral("计量单位1"), QStringLiteral("商品类别")};
    return s;
}

}  // namespace

TWzdmform::TWzdmform(TgrobalsForm& g, QWidget* parent)
    : RecordEditorForm(g, goods::editorConfig(), QStringLiteral("商品名称"), parent)
{
    seek_cxBitBtn = addExtraButton(QStringLiteral("查找"), false);
    printBitBtn = addExtraButton(QStringLiteral("打印"), false);
    out_dataBitBtn = addExtraButton(QStringLiteral("导出数据"), false);
    in_dataBitBtn = addExtraButton(QStringLiteral("导入数据"), true);
    connect(seek_cxBitBtn, &QPushButton::clicked, this, &TWzdmform::seek_cxBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &TWzdmform::printBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TWzdmform::out_dataBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TWzdmform::in_dataBitBtnClick);

    // The goods' own handlers in place of the plain record editor's.
    rewire(okBitBtn, &TWzdmform::okBitBtnClick);
    rewire(addBitBtn, &TWzdmform::addBitBtnClick);
    rewire(deleteBitBtn, &TWzdmform::deleteBitBtnClick);
    rewire(firstBitBtn, &TWzdmform::firstBitBtnClick);
    rewire(priorSpeedButton, &TWzdmform::priorSpeedButtonClick);
    rewire(nextBitBtn, &TWzdmform::nextBitBtnClick);
    rewire(lastBitBtn, &TWzdmform::lastBitBtnClick);
    rewire(refreshBitBtn, &TWzdmform::refreshBitBtnClick);

    // findChildren also reaches labels nested in child widgets. A label that has its star no
    // longer equals the listed text, so it would not match a second time.
    for (QLabel* l : findChildren<QLabel*>())
        if (starred().contains(l->text()))
            l->setText(l->text() + QStringLiteral(" *"));
}

// With a null slot, disconnect drops all clicked connections from this button to this form,
// including those made by the base constructor. Without that step one click would run both the old
// handler and the new one. Connections to other receivers stay.
void TWzdmform::rewire(QPushButton* button, void (TWzdmform::*handler)())
{
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
}

void TWzdmform::showEvent(QShowEvent* e)
{
    RecordEditorForm::showEvent(e);
    wzdmtoedit();
}

void TWzdmform::wzdmtoedit()
{
    recedit::Editor& ed = editor();
    if (!ed.adding() && !ed.currentKey().isEmpty()) {
        const QString rate = ed.box(QStringLiteral("rate_show"));
        if (TgrobalsForm::isfloat(rate) && rate.toDouble() == 0)
            ed.setBox(QStringLiteral("rate_show"), QStringLiteral("100"));
    }
    refreshBoxes();
}

void TWzdmform::FormActivate()
{
    RecordEditorForm::FormActivate();
    wzdmtoedit();
}

void TWzdmform::okBitBtnClick()
{
    RecordEditorForm::okBitBtnClick();
    wzdmtoedit();
}

// Does not go on to wzdmtoedit, whose discount rule passes over a goods being added.
void TWzdmform::addBitBtnClick() { RecordEditorForm::addBitBtnClick(); }

// Calls the editor directly because the result is needed here: the total in the label is rewritten
// only after a real deletion, from the count read after it. The boxes are refreshed either way.
void TWzdmform::deleteBitBtnClick()
{
    const bool deleted = editor().deleteBitBtnClick();
    wzdmtoedit();
    if (deleted)
        all_numLabel->setText(QStringLiteral("商品总数：") + QString::number(editor().count()));
}

void TWzdmform::firstBitBtnClick()
{
    RecordEditorForm::firstBitBtnClick();
    wzdmtoedit();
}

void TWzdmform::priorSpeedButtonClick()
{
    RecordEditorForm::priorSpeedButtonClick();
    wzdmtoedit();
}

void TWzdmform::nextBitBtnClick()
{
    RecordEditorForm::nextBitBtnClick();
    wzdmtoedit();
}

void TWzdmform::lastBitBtnClick()
{
    RecordEditorForm::lastBitBtnClick();
    wzdmtoedit();
}

void TWzdmform::refreshBitBtnClick()
{
    RecordEditorForm::refreshBitBtnClick();
    wzdmtoedit();
}

void TWzdmform::boxChanged(const QString& column, const QString& text)
{
    if (column == QLatin1String("name"))
        wzmcEditChange(text);
    else if (column == QLatin1String("type"))
        wzdmlBoxChange(text);
}

// Replaces the short box on each change of the name, so a short typed by hand is lost when the
// name is changed afterwards.
void TWzdmform::wzmcEditChange(const QString& text)
{
    editor().setBox(QStringLiteral("short"), chinese_to_pinyin(text, 0));
    refreshBoxes();
}

// categoryChanged works on a copy of the boxes. Just units, short and code are carried back, and
// of these just the ones that differ, so a change it made to another column of the copy would be
// dropped. The last argument is true while the code box is unlocked, which is what permits a new
// code.
void TWzdmform::wzdmlBoxChange(const QString& text)
{
    recedit::Editor& ed = editor();
    recedit::Values boxes = ed.boxes();
    // A goods being added (or the first goods of an empty table) takes the
    // category's next code; a stored goods keeps its code.
    goods::categoryChanged(ed.g(), text, boxes, !ed.locked(QStringLiteral("code")));
    for (const QString& column : {QStringLiteral("units"), QStringLiteral("short"), QStringLiteral("code")})
        if (boxes.value(column) != ed.box(column))
            ed.setBox(column, boxes.value(column));
    refreshBoxes();
}

void TWzdmform::seek_cxBitBtnClick()
{
    if (!plat::forms().showModal(QStringLiteral("TWzdm_cxform"))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    // The search form may have changed or deleted goods.
    editor().reload(editor().currentKey());
    wzdmtoedit();
}

void TWzdmform::printBitBtnClick()
{
    // The count has three outcomes: no value means it could not be read, 0 means an empty table,
    // and anything else goes on to the print form. The missing value must be ruled out before n is
    // dereferenced.
    const std::optional<int> n = editor().g().all_num(goods::table());
    if (!n) {
        plat::messageBox(msg::dbError());
        return;
    }
    if (*n == 0) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return;
    }
    if (!plat::forms().showModal(QStringLiteral("TwzdmprintForm")))
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
}

void TWzdmform::out_dataBitBtnClick()
{
    TgrobalsForm& g = editor().g();
    const std::optional<int> n = g.all_num(goods::table());
    if (!n) {
        plat::messageBox(msg::dbError());
        return;
    }
    // An empty table ends the export without a message, unlike printing, which reports it.
    if (*n == 0)
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"), QStringLiteral("wzdm.csv"));
    if (path.isEmpty())
        return;
    msg::tellExport(goods::exportCsv(g, path));
}

void TWzdmform::in_dataBitBtnClick()
{
    // Checked before the file dialog, so no file is asked for when the editor permits no change.
    if (!editor().canChange())
        return;
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;
    const plat::CsvResult r = goods::importCsv(editor().g(), path);
    // The outcome is told before done() is tested, so a failed import is reported too; it then
    // leaves the form as it stands.
    msg::tellCsv(r, msg::importCounts(r));
    if (!r.done())
        return;
    FormActivate();
}

// ---- the registry -------------------------------------------------------------------

void registerGoodsForms(TgrobalsForm& g)
{
    // seek_cxBitBtnClick and printBitBtnClick ask for their forms by these names, so a name
    // changed here must be changed there as well.
    plat::registerModalForm<TWzdmform>(QStringLiteral("TWzdmform"), g);
    plat::registerModalForm<TWzdm_cxform>(QStringLiteral("TWzdm_cxform"), g);
    plat::registerModalForm<TWzdm_addform>(QStringLiteral("TWzdm_addform"), g);
    plat::forms().add(QStringLiteral("TwzdmprintForm"), [&g](const QVariantMap&) { return printGoodsList(g) ? 1 : 0; });
}
