#pragma once
// "商品名称": the goods quick-add dialog that "增加" of the goods picker
// shows.  A goods saved here is handed back alone in code.txt and the dialog
// closes; leaving it any other way hands back nothing.

#include "masterdata/goods_add.h"
#include "masterdata/ui/record_form.h"

class QLabel;
class QPushButton;
class TgrobalsForm;

class TWzdm_addform : public RecordForm {
    Q_OBJECT
public:
    explicit TWzdm_addform(TgrobalsForm& g, QWidget* parent = nullptr);

    goods::QuickAdd& quickAdd() { return m_add; }

    QLabel* all_numLabel;
    QPushButton* okBitBtn;      // "存盘"
    QPushButton* quitBitBtn;    // "退出"
    QPushButton* cancelBitBtn;  // "取消"

    void FormActivate();
    void okBitBtnClick();
    void quitBitBtnClick();
    void cancelBitBtnClick();
    void wzdmlBoxChange(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    QString boxText(const QString& column) const override { return m_add.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_add.setBox(column, text); }
    void boxChanged(const QString& column, const QString& text) override;
    // The category box offers the names that contain what is typed.
    QStringList dropDownItems(const QString& column) override;

private:
    void refresh();

    goods::QuickAdd m_add;
};
