#pragma once
// The bill form's window: the header panel, the line grid, the buttons and
// the footer, laid out from a billform::Config and driven by a
// billform::BillForm.  Each handler takes the boxes into the bill, runs the
// bill's routine and shows the result; a kind's window is this class with
// its configuration (TinForm in cin_store.h) and, where needed, its own
// boxes and buttons.

#include "bills/billform.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QGridLayout;
class QHBoxLayout;
class TgrobalsForm;

// The working lines as the grid shows them.
class BillLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BillLinesModel(billform::BillForm& bill, QObject* parent = nullptr);

    // Reads the working table again.
    void reload();
    // The row of a line key (-1 when it is not shown), and the key of a row.
    int rowOf(const QString& key) const;
    QString keyOf(int row) const;
    const QList<billform::Line>& lines() const { return m_lines; }
    // A closed window's grid takes nothing typed: what a cell's editor
    // still holds as the window closes or goes is dropped with the bill.
    void setClosed(bool closed) { m_closed = closed; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A cell typed into the grid changed the bill (its total, say).
    void edited();

private:
    billform::BillForm& m_bill;
    QList<billform::Line> m_lines;
    bool m_closed = false;
};

class TbillForm : public QDialog {
    Q_OBJECT
public:
    TbillForm(TgrobalsForm& g, std::unique_ptr<billform::BillForm> bill, QWidget* parent = nullptr);
    ~TbillForm() override;

    billform::BillForm& bill() { return *m_bill; }
    const billform::BillForm& bill() const { return *m_bill; }
    BillLinesModel* linesModel() { return m_model; }

    // Header panel: the boxes of the kind's header fields (bill::HeaderField),
    // by the columns the form knows.  A box the kind has not is nullptr; the
    // number and date boxes and "查找单号" always exist (hidden where the
    // kind's list has them not).
    QDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* CodeEdit = nullptr;
    QPushButton* findBitBtn = nullptr;
    QComboBox* name1Box = nullptr;
    QLineEdit* partnerEdit = nullptr;          // the partner box
    QPushButton* partnerBitBtn = nullptr;  // its picker button
    QDateEdit* inputDateTimePicker = nullptr;
    QComboBox* storeBox = nullptr;
    QComboBox* out_storeBox = nullptr;      // a transfer's two warehouses
    QComboBox* in_storeBox = nullptr;
    QLineEdit* All_MoneyEdit = nullptr;
    QLineEdit* ExplainEdit = nullptr;
    QComboBox* departmentBox = nullptr;
    QComboBox* orderBox = nullptr;     // the order import
    QLineEdit* txm_codeEdit = nullptr;     // the barcode box
    // The sub-kinds the operator switches (bill::SubKind::choices), one
    // radio button each, named as the choice says; empty for other kinds.
    QList<QRadioButton*> subKindButtons;
    // The box of any header column of the list (nullptr: none), as a line
    // box or a drop-down.
    QWidget* box(const QString& column) const;
    QLineEdit* lineBox(const QString& column) const;
    QComboBox* comboBox(const QString& column) const;
    QTableView* DBGrid1;
    // Buttons.
    QPushButton* okBitBtn;
    QPushButton* addBitBtn;
    QPushButton* deleteBitBtn;
    QPushButton* writeBitBtn;
    QPushButton* deleteBitBtn1;
    QPushButton* appendBitBtn;
    QPushButton* printBitBtn;
    QPushButton* refreshBitBtn;
    QPushButton* quitBitBtn;
    QPushButton* firstBitBtn;
    QPushButton* priorSpeedButton;
    QPushButton* nextBitBtn;
    QPushButton* lastBitBtn;
    QPushButton* seek_cxBitBtn;
    QPushButton* paymentBitBtn;      // absent for a kind without payment form
    QPushButton* priceBitBtn;
    QList<QPushButton*> moreFormButtons;  // the kind's further forms
    QPushButton* helpBitBtn;
    QPushButton* out_dataBitBtn;
    QPushButton* in_dataBitBtn;
    QPushButton* in_bomBitBtn;
    QPushButton* tjBitBtn = nullptr;  // "统计", for kinds with it
    QMenu* PopupMenu1;
    QList<QPushButton*> printButtons;  // a kind whose layouts are buttons of their own
    // Footer.
    QLabel* signer;
    QLabel* operator_;
    QLabel* now_date;

    // ---- handlers -------------------------------------------------------------
    void FormActivate();
    void FormClose();
    void okBitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();
    void writeBitBtnClick();
    void deleteBitBtn1Click();
    void appendBitBtnClick();
    void printBitBtnClick();          // pops the print menu up
    void print(const QString& printForm);  // one entry of the print menu
    void refreshBitBtnClick();
    void quitBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void findBitBtnClick();
    void seek_cxBitBtnClick();
    void paymentBitBtnClick();
    void priceBitBtnClick();
    void helpBitBtnClick();
    void out_dataBitBtnClick();
    void in_dataBitBtnClick();
    void in_bomBitBtnClick();
    void tjBitBtnClick();
    void partnerBitBtnClick();
    void DBGrid1DblClick();
    void DateTimePicker1Change();
    // A sub-kind's radio button clicked.
    void subKindButtonClick(const QString& value);
    void departmentBoxChange();
    void departmentBoxEnter();
    void name1BoxEnter();
    void storeBoxEnter();
    // Entering a drop-down of the header: its list from the field's source.
    void dropDownEnter(const QString& column);
    void storeBoxChange();
    void orderBoxEnter();
    void orderBoxChange(const QString& order);
    // The scan ended (Enter in the barcode box).
    void txm_codeEditReturn();

    // The boxes into the bill, and the bill into the boxes, buttons and grid.
    void collect();
    void refresh();
    // The grid again (after the line editor wrote a line).
    void gridRefresh();
    // The bill's working table, which the line editor and the printouts use.
    QString workTable() const { return bill().workTable(); }
    // The total summed again from the lines, and shown.
    void All_money11();

protected:
    QGridLayout* headerLayout() const { return m_headerLayout; }
    QHBoxLayout* extraButtons() const { return m_extraButtons; }
    // A read-only box of the header, its caption at (row, column) and the box
    // right of it, showing the sum of a line column to the cent ("商品金额":
    // the lines' wz_money) as the lines change.
    QLineEdit* addLineSum(const QString& objectName, const QString& caption, const QString& lineColumn, int row, int column);
    // A kind's own boxes: into the bill (collect) and from it (refresh).
    virtual void collectExtra() {}
    virtual void refreshExtra() {}
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // One action of the operator: the boxes into the bill, the handler as
    // one step of the bill (billform::BillForm::Step), the window shown
    // again.
    void run(const std::function<void()>& handler);

private:
    void build();
    void selectCurrent();
    void currentRowChanged();
    // The operator goes on in the department box (once the window is
    // active again).
    void focusDepartment();
    void showLineSums();

    TgrobalsForm& m_g;
    std::unique_ptr<billform::BillForm> m_bill;
    BillLinesModel* m_model = nullptr;
    QHash<QString, QWidget*> m_boxes;  // the header boxes by lower-case column
    QHash<QString, QLabel*> m_labels;  // their captions
    QGridLayout* m_headerLayout = nullptr;
    QHBoxLayout* m_extraButtons = nullptr;
    QList<QPair<QLineEdit*, QString>> m_lineSums;  // the sum boxes and their line columns
    bool m_filling = false;
    bool m_activated = false;
    bool m_closed = false;
    bool m_departmentNext = false;
};

// Registers the window of a bill kind under its form class: a new window
// made for each opening, shown modally.  Where the kind has a line
// editor, the line editor (TlineEditorForm) is registered under its name, shown
// for the bill form passed as the argument "bill".
void registerBillForm(const bill::Kind& kind, std::function<std::unique_ptr<TbillForm>()> make);
