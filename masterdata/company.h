#pragma once
// The own company's card: the one row of mycompany, whose name is also the
// own company name (userunit.userunit) that every printout puts before its
// title.

#include "masterdata/record_editor.h"

#include <QList>
#include <QMap>
#include <QString>

class TgrobalsForm;

namespace company {

struct Field {
    QString column;
    QString label;
    bool starred = false;  // marked "*" (shown only, not checked)
};

// The twelve columns in the order of the form.
const QList<Field>& fields();

using Card = QMap<QString, QString>;  // column -> text

class CompanyEditor {
public:
    explicit CompanyEditor(TgrobalsForm& g);

    const Card& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column); }
    void setBox(const QString& column, const QString& text) { m_boxes[column] = text; }
    bool canSave() const { return m_canSave; }

    // On an empty table a row holding only the default company name (an
    // installation setting) is stored; rights; the boxes show the row.
    bool FormActivate();
    void editfirst();  // every box emptied
    // The stored row into the boxes.  False when it could not be read.
    bool companeytoedit();
    // "存盘": the card replaces the stored row and its name becomes the own
    // company name, all in one transaction; a failure keeps the stored row
    // and the boxes.  A card that another workstation changed since it was
    // shown is not written over: the operator is told and the boxes keep
    // what was typed.  True when saved.
    bool okBitBtnClick();
    // "刷新": the table read again; the boxes keep what they show (and a save
    // still expects the card they were filled from).
    void refreshBitBtnClick() {}

private:
    bool edittomycompany();

    TgrobalsForm& m_g;
    Card m_boxes;
    bool m_canSave = false;
    // The stored card the boxes were filled from.
    recedit::Shown m_shown;
};

}  // namespace company
