#pragma once
// "数据库合并": the merge source's data copied into the program's database
// for a range of dates.

#include <QDialog>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class Tcombime_databaseForm : public QDialog {
    Q_OBJECT
public:
    explicit Tcombime_databaseForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  // 从
    QDateEdit* DateTimePicker2;  // 至
    QPushButton* okBitBtn;       // 合并数据库
    QPushButton* cancelBitBtn;   // 退出
    QLabel* tjLabel;
    QProgressBar* ProgressBar1;
    QTableWidget* renumberGrid;  // the bills renumbered: kind, old number, new number
    QTableWidget* keptGrid;      // our master rows kept where the incoming ones differ: table, key
    QTableWidget* notMergedGrid; // payments and receipts left out: kind, number, the bills it names

    // Rights and dates.
    void FormActivate();
    void okBitBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TgrobalsForm& m_g;
    bool m_activated = false;
};
