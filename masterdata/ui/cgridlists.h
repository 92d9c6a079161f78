#pragma once
// The grid list editors: units ("计量单位"), colours ("色号"), regions
// ("地区 "), payment methods ("收付款方式"), currencies ("币种汇率") and the
// option lists ("选择项目").  Each is a grid edited in place with a few
// buttons; units, colours and regions also export and import a CSV file.

#include "masterdata/codes.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableWidget;
class QWidget;
class TgrobalsForm;

class TgridListForm : public QDialog {
    Q_OBJECT
public:
    TgridListForm(TgrobalsForm& g, codes::GridConfig config, QWidget* parent = nullptr);

    codes::GridList& list() { return m_list; }

    QTableWidget* DBGrid1;
    QPushButton* okBitBtn;        // "确定" (payment methods, currencies: "存盘")
    QPushButton* addBitBtn;       // "增加"
    QPushButton* deleteBitBtn;    // "删除"
    QPushButton* quitBitBtn;      // "退出"
    // Units, colours, regions only (else nullptr):
    QPushButton* out_dataBitBtn;  // "导出数据"
    QPushButton* in_dataBitBtn;   // "导入数据"
    QPushButton* helpBitBtn;      // "帮助"
    QWidget* DBNavigator1;        // bound to nothing: its buttons stay disabled

    void FormActivate();
    virtual void okBitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();
    void out_dataBitBtnClick();
    void in_dataBitBtnClick();
    void helpBitBtnClick();
    // The grid as the operator uses it: a cell typed over, another row entered.
    void DBGrid1CellEdited(int row, int column, const QString& text);
    void DBGrid1RowEntered(int row);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;
    // The grid and the buttons from the list.
    void fillGrid();
    QPushButton* button(const QString& text);

    codes::GridList m_list;

private:
    bool m_filling = false;
    bool m_activated = false;
};

class TunitsForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TunitsForm(TgrobalsForm& g, QWidget* parent = nullptr);
};

class TcolorForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TcolorForm(TgrobalsForm& g, QWidget* parent = nullptr);
};

class TregionForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TregionForm(TgrobalsForm& g, QWidget* parent = nullptr);
};

class TsfkForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TsfkForm(TgrobalsForm& g, QWidget* parent = nullptr);
};

class TrmbForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TrmbForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QComboBox* rmbBox;  // "默认货币"

    // "存盘": the default currency marked, then what was typed written.
    void okBitBtnClick() override;
    // Entering the box: the currencies, or those containing its text.
    void rmbBoxEnter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TbaseForm : public TgridListForm {
    Q_OBJECT
public:
    explicit TbaseForm(TgrobalsForm& g, QWidget* parent = nullptr);
};
