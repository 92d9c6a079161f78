#pragma once
// The goods search form's logic: a find text, the goods that contain it, one
// result at a time in boxes, stepping through the results, storing the shown
// goods (with the checks of every goods) and deleting it.  ui/cwzdm_cx shows it.

#include "masterdata/goods.h"
#include "masterdata/record_editor.h"

#include <QList>
#include <QSqlRecord>

class TgrobalsForm;

namespace goods {

// The search form's boxes in tab order (produce_ph is shown, never filled
// nor stored).
const QList<recedit::Field>& searchFields();

class SearchEditor {
public:
    explicit SearchEditor(TgrobalsForm& g);
    TgrobalsForm& g() { return m_g; }

    // ---- state ------------------------------------------------------------------
    const QList<QSqlRecord>& rows() const { return m_rows; }
    int index() const { return m_index; }  // -1: no result shown
    const recedit::Values& boxes() const { return m_boxes; }
    QString box(const QString& column) const { return m_boxes.value(column.toLower()); }
    void setBox(const QString& column, const QString& text) { m_boxes[column.toLower()] = text; }
    // The code, name, short, model, unit and barcode of a shown result.
    bool locked(const QString& column) const;
    // "存盘" and "删除": the superuser and holders of "录入" on "wzdm".
    bool canChange() const { return m_canChange; }

    // ---- the members ----------------------------------------------------------------
    // Rights, blank boxes, no results.
    void FormActivate();
    void editfirst();
    // "开始查找": "请输入要查找的代码" for an empty text; the results, the
    // first one shown, or "没有符合条件的数据".  True when goods were found.
    // stored: the search runs again after a save of the goods it names; a
    // failure is told as one after the save (msg::storedBut), and the boxes
    // keep the goods.
    bool findBitBtnClick(const QString& findText, const QString& stored = QString());
    // Runs the search; true when rows were found.
    bool wzdmtowzdmquery(const QString& findText, const QString& stored = QString());
    // The current result into the boxes.
    void wzdmquerytoedit();
    // A row of the grid clicked or entered.
    void DBGrid1CellClick(int row);
    // "存盘": the goods with the code box's code is stored from the boxes
    // (after the checks), then the search runs again.  True when stored.
    bool okBitBtnClick(const QString& findText);
    // "删除": true when the goods was deleted (the form then closes).
    bool deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();

private:
    void show(int index);

    TgrobalsForm& m_g;
    QList<QSqlRecord> m_rows;
    int m_index = -1;
    bool m_canChange = false;
    bool m_searchFailed = false;
    recedit::Values m_boxes;
};

}  // namespace goods
