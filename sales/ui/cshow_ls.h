#pragma once
// "前台零售": the till of the retail counter, a keyboard window.  The cashier
// fills the header once, then scans: Enter ends a scan; Enter in the empty
// scan box goes to the quantity, whose Enter commits it and comes back;
// Up and Down walk the boxes; money received shows the change, and Enter
// there shows the large customer display with the focus on "打印".  The
// bill and its rules are sales/show_ls_bill.h; the slips are plain text on
// the slip printer (no preview).

#include "sales/show_ls_bill.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

// The slips as text lines, columns filled with blanks counted as GBK bytes.
QStringList retailSlipLines(const sales::Slip& slip);
QStringList summarySlipLines(const sales::Summary& summary);
// Prints the lines on the slip printer (program.ini [slip]: width_mm,
// default 80 mm roll paper, and printer, default the system's).
bool printSlipLines(const QStringList& lines);

class Tshow_lsForm : public QDialog {
    Q_OBJECT
public:
    explicit Tshow_lsForm(TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tshow_lsForm() override;

    sales::RetailBill& bill() { return *m_bill; }

    // Header.
    QDateEdit* DateTimePicker1 = nullptr;      // 销售日期
    QDateEdit* inputDateTimePicker = nullptr;  // 录入日期
    QLineEdit* tableEdit = nullptr;            // 收款台编号
    QComboBox* sfk_lxBox = nullptr;            // 收款类型
    QComboBox* departmentBox = nullptr;        // 销售部门
    QComboBox* storeBox = nullptr;             // 出仓仓库
    QComboBox* sfkBox = nullptr;               // 收款方式
    QComboBox* sfk_sourceBox = nullptr;        // 收款来源
    QLineEdit* xfmcEdit = nullptr;             // 客户
    QPushButton* NewxfdmBitBtn = nullptr;      // 选择

    // Entry.
    QLineEdit* cardEdit = nullptr;       // 卡号
    QLineEdit* txm_codeEdit = nullptr;   // 条形码扫描
    QLineEdit* codeEdit = nullptr;       // 单号
    QLineEdit* wz_nameEdit = nullptr;    // 商品名称
    QLineEdit* wz_numEdit = nullptr;     // 数量
    QLineEdit* wz_priceEdit = nullptr;   // 单价
    QLineEdit* show_rateEdit = nullptr;  // 折扣
    QLineEdit* moneyEdit = nullptr;      // 金额
    QLineEdit* all_moneyEdit = nullptr;  // 小计
    QLineEdit* sk_moneyEdit = nullptr;   // 实收金额
    QLineEdit* rest_moneyEdit = nullptr; // 找零
    QTableWidget* DBGrid1 = nullptr;

    // The customer display.
    QFrame* skPanel = nullptr;
    QLabel* all_moneyLabel = nullptr;
    QLabel* sk_moneyLabel = nullptr;
    QLabel* rest_moneyLabel = nullptr;

    QPushButton* okBitBtn = nullptr;          // 存盘
    QPushButton* deleteBitBtn = nullptr;      // 删除商品
    QPushButton* quitBitBtn = nullptr;        // 退出
    QPushButton* printBitBtn = nullptr;       // 打印
    QPushButton* print1BitBtn = nullptr;      // 汇总打印
    QPushButton* findBitBtn = nullptr;        // 查找单号
    QPushButton* priorSpeedButton = nullptr;  // 上一张单
    QPushButton* nextBitBtn = nullptr;        // 下一张单
    QPushButton* firstBitBtn = nullptr;       // 第一张单
    QPushButton* lastBitBtn = nullptr;        // 最后一张单
    QPushButton* appendBitBtn = nullptr;      // 增加一张单
    QPushButton* deleteBitBtn1 = nullptr;     // 删除本单
    QPushButton* seeBitBtn = nullptr;         // 显示面板

    void FormActivate();
    // The screen from the bill: header, grid, current line, money.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void collect();  // the header boxes into the bill
    void refreshLine();
    void refreshMoney();
    void hidePanel();
    void showPanel();
    // Enter, Up and Down of a box; true when handled.
    bool keyOf(QObject* box, int key);
    void scanEntered();
    void quantityEntered();
    void discountEntered();
    void printClicked();
    // A step of the bill (its buttons), the window shown again.
    void after(void (sales::RetailBill::*step)(), bool collectFirst = false);
    // One action of the operator on the bill (billform::BillForm::Step):
    // a lost connection puts the bill back as it was before it.
    void act(const std::function<void()>& handler, bool collectFirst = true);

    TgrobalsForm& m_g;
    std::unique_ptr<sales::RetailBill> m_bill;
    bool m_activated = false;
    bool m_filling = false;
};

// Registers "Tshow_lsForm" (a new till for each opening).
void registerRetailForms(TgrobalsForm& g);
