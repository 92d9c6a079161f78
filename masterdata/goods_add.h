#pragma once
// The goods quick-add dialog's logic: one new goods stored with the checks of
// every goods, its code handed back alone in code.txt.  ui/cwzdm_add shows it.

#include "masterdata/record_editor.h"

#include <QList>

class TgrobalsForm;

namespace goods {

// The quick-add dialog's boxes in tab order, with a blank dialog's values.
const QList<recedit::Field>& quickAddFields();

class QuickAdd {
public:
    explicit QuickAdd(TgrobalsForm& g);

    const recedit::Values& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column.toLower()); }
    void setBox(const QString& column, const QString& text) { m_boxes[column.toLower()] = text; }
    QString allNumText() const { return m_allNum; }  // "产品目录总数：" + count

    // Blank boxes, the goods count.
    void FormActivate();
    void editfirst();
    // The category box changed: unit, short and the next code of the category.
    void wzdmlBoxChange(const QString& text);
    // "存盘": the checks (the first failure stops them), the new goods, and
    // code.txt rewritten with its code.  True when the goods was stored and
    // handed back; otherwise nothing is stored and code.txt is left alone.
    bool okBitBtnClick();

private:
    TgrobalsForm& m_g;
    recedit::Values m_boxes;
    QString m_allNum;
};

}  // namespace goods
