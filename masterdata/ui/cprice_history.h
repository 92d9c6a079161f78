#pragma once
// The purchase and sales price history forms' shared window: a date range,
// the goods, the party, department and handler filters, the lines found in
// a grid and their highest, lowest and average price.  Tgfdm_priceForm
// (cgfdm_price) and Txfdm_priceForm (cxfdm_price) are its two configurations.

#include "masterdata/price_history.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TpriceHistoryForm : public QDialog {
    Q_OBJECT
public:
    TpriceHistoryForm(TgrobalsForm& g, price_history::Kind kind, QWidget* parent = nullptr);
    ~TpriceHistoryForm() override;

    price_history::Query& query() { return *m_query; }

    QDateEdit* DateTimePicker1;      // "查询日期  从"
    QDateEdit* DateTimePicker2;      // "到"
    QLineEdit* wzmcEdit;             // "商品代码"
    QPushButton* selewzdmBitBtn;     // "选择" (goods)
    QLineEdit* partyEdit;            // gfmcEdit / xfmcEdit: the party's full name, not typed into
    QPushButton* selePartyBitBtn;    // "选择" (party)
    QCheckBox* partyCheckBox;        // "供货单位" / "客户"
    QComboBox* departmentBox;
    QCheckBox* departmentCheckBox;   // "部门"
    QComboBox* name1Box;
    QCheckBox* nameCheckBox;         // "经手人"
    QLineEdit* max_priceEdit;        // "最高价"
    QLineEdit* min_priceEdit;        // "最低价"
    QLineEdit* average_priceEdit;    // "平均价"
    QTableWidget* DBGrid1;
    QPushButton* findBitBtn;         // "查询"
    QPushButton* quitBitBtn;         // "退出"

    // Both dates today, the price boxes empty.
    void FormActivate();
    // "查询": the lines of the goods, the grid and the price boxes.
    void findBitBtnClick();
    // "选择": the goods picker; its first goods (nothing when cancelled) into the goods box.
    void selewzdmBitBtnClick();
    // "选择": the party picker; the chosen party's full name into the party box.
    void selePartyBitBtnClick();
    void departmentBoxEnter();
    void name1BoxEnter();
    void quitBitBtnClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillGrid();
    // The party picker (restricted by `args`); the chosen party's full name
    // into the party box.  Its code; empty when nothing was chosen.
    QString pickParty(const QVariantMap& args);

    TgrobalsForm& m_g;
    price_history::Kind m_kind;
    std::unique_ptr<price_history::Query> m_query;
};
