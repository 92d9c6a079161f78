#pragma once
// "商品名称": the goods quick-add dialog that "增加" of the goods picker
// shows.  A goods saved here is handed back alone in code.txt and the dialog
// closes; leaving it any other way hands back nothing.

#include "masterdata/goods_add.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TgrobalsForm;

class TWzdm_addform : public QDialog {
    Q_OBJECT
public:
    explicit TWzdm_addform(TgrobalsForm& g, QWidget* parent = nullptr);

    goods::QuickAdd& quickAdd() { return m_add; }
    QLineEdit* edit(const QString& column) const { return m_edits.value(column.toLower()); }

    QLabel* all_numLabel;
    QPushButton* okBitBtn;      // "存盘"
    QPushButton* quitBitBtn;    // "退出"
    QPushButton* cancelBitBtn;  // "取消"

    void FormActivate();
    void okBitBtnClick();
    void quitBitBtnClick();
    void cancelBitBtnClick();
    void wzdmlBoxChange(const QString& text);

    // Sets a box as the operator would (the category box reacts).
    void typeInto(const QString& column, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    void fillDropDown(const QString& column, const QString& typed);

    TgrobalsForm& m_g;
    goods::QuickAdd m_add;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    bool m_filling = false;
};
