/*
 * Provides two pickers on top of TpickerForm, which does the listing and choosing. The component
 * picker starts with an empty list; choosing a product sets a filter on its code and activates the
 * base form again to load the components. The product picker lists a working table that
 * openBomPicker1 fills first. Choices travel through the hand-back file, so the order of reading
 * and clearing it matters.
 */
#include "masterdata/ui/cbomsel.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/bom.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// No product chosen: a value no row holds, so the list is empty.
QVariant noProduct() { return QVariant(QMetaType(QMetaType::QString)); }
}  // namespace

picker::Config bomComponentPicker(TgrobalsForm& g)
{
    picker::Config c;
    c.caption = QStringLiteral("选择bom商品");
    c.table = QStringLiteral("bom");
    c.keyColumn = QStringLiteral("wz_code");
    // The components in the order the bill of materials lists them.
    c.orderColumn = g.db().rowOrderColumn();
    c.columns = {
        {QStringLiteral("wz_code"), QStringLiteral("商品代码"), 133},
        {QStringLiteral("wz_name"), QStringLiteral("商品名称"), 324},
        {QStringLiteral("wz_type"), QStringLiteral("规格"), 71},
        {QStringLiteral("wz_unit"), QStringLiteral("单位"), 77},
        {QStringLiteral("wz_code"), QStringLiteral("库存数量"), 124, true},
    };
    c.multiple = true;
    c.pageSize = 10;
    c.nothingChosen = QStringLiteral("没有选择商品");
    return c;
}

// The table passed in must have the columns code and wz_name; openBomPicker1 fills both.
picker::Config bomProductPicker(const QString& workTable)
{
    picker::Config c;
    c.caption = QStringLiteral("选择bom");
    c.table = workTable;
    c.keyColumn = QStringLiteral("code");
    c.orderColumn = QStringLiteral("code");
    c.columns = {{QStringLiteral("code"), QStringLiteral("商品代码"), 160}, {QStringLiteral("wz_name"), QStringLiteral("商品名称"), 300}};
    c.multiple = false;
    c.pageSize = 30;
    return c;
}

TbomselForm::TbomselForm(TgrobalsForm& g, QWidget* parent) : TpickerForm(g, bomComponentPicker(g), parent), m_g(g)
{
    // No find box, no category, no "全选" / "全不选" here.
    findEdit->hide();
    // The label has no member of its own, so it is found as the one whose buddy is the find box.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == findEdit)
            l->hide();
    allSpeedButton->hide();
    not_allSpeedButton->hide();

    wzdmEdit = new QLineEdit(this);
    wzmcEdit = new QLineEdit(this);
    wzmcEdit->setReadOnly(true);
    NewgfdmBitBtn = new QPushButton(QStringLiteral("选择"), this);
    NewgfdmBitBtn->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品代码"), this));
    row->addWidget(wzdmEdit);
    row->addWidget(NewgfdmBitBtn);
    row->addWidget(new QLabel(QStringLiteral("商品名称"), this));
    row->addWidget(wzmcEdit, 1);
    // The cast holds only while the base form's top layout is a QVBoxLayout. Index 0 puts the
    // product row above the rest.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
    connect(NewgfdmBitBtn, &QPushButton::clicked, this, &TbomselForm::NewwfdmBitBtnClick);
}

// Calls QDialog's handler and then this class's own FormActivate. There is no once-only flag as in
// TBOMForm, so showing the picker again starts without a product.
void TbomselForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormActivate();
}

void TbomselForm::FormActivate()
{
    // The filter has to be in place before the base class activates, or the list would be loaded
    // with the previous product's filter.
    list().setFilter(QStringLiteral("code"), noProduct());
    TpickerForm::FormActivate();
    wzdmEdit->clear();
    wzdmEdit->setReadOnly(false);
    wzmcEdit->clear();
}

void TbomselForm::NewwfdmBitBtnClick()
{
    wzmcEdit->clear();
    if (!plat::forms().showModal(QStringLiteral("TwzdmselForm3"))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    // Read before TpickerForm::FormActivate below empties the hand-back. If nothing was handed
    // back, value(0) is an empty string, and the list is emptied through noProduct.
    const QString code = picker::readHandBack().value(0);
    wzdmEdit->setReadOnly(false);
    wzdmEdit->setText(code);
    // A known code locks the box and shows its name; an unknown one leaves the box writable and
    // the name blank.
    bool known = false;
    const QString name = bom::productName(m_g, code, &known);
    if (known) {
        wzdmEdit->setReadOnly(true);
        wzmcEdit->setText(name);
    }
    // The product's components, page 1; code.txt is emptied again, so the
    // product itself is never handed back as a component.
    list().setFilter(QStringLiteral("code"), code.isEmpty() ? noProduct() : QVariant(code));
    TpickerForm::FormActivate();
}

// accept() and reject() both end in done(), so the result can be checked here in one place, before
// the dialog finishes.
void TbomselForm::done(int r)
{
    // Only "确定" answers; "取消", "增加", Esc and closing hand nothing back.
    if (r != QDialog::Accepted)
        picker::clearHandBack();
    TpickerForm::done(r);
}

TbomselForm1::TbomselForm1(TgrobalsForm& g, const QString& workTable, QWidget* parent)
    : TpickerForm(g, bomProductPicker(workTable), parent)
{
}

// Returns 0 when the working table cannot be made or filled, the same value as QDialog::Rejected.
// The table is declared before the form, so it outlives the form that reads it.
int openBomPicker1(TgrobalsForm& g)
{
    WorkTable products(g, QStringLiteral("bomtemp"));
    if (!products.ok()) {
        plat::messageBox(msg::dbError());
        return 0;
    }
    // Grouping turns a product with three component rows into one row. The left join keeps
    // products without a goods record, with a null name, and max() settles on one name because
    // name is not a grouping column.
    plat::Db& db = g.db();
    // One row per product, named by its goods.
    if (!db.exec(QStringLiteral("insert into %1 (code, wz_name) select b.code, max(w.name) from bom b left join wzdm w on w.code=b.code "
                                "where b.code is not null group by b.code")
                     .arg(db.tableSql(products.name())))) {
        g.error_db(QStringLiteral("bom"));
        plat::messageBox(msg::dbError());
        return 0;
    }
    TbomselForm1 form(g, products.name());
    return plat::showModal(&form);
}
