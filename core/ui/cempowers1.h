#pragma once
// "操作员及授权维护": the rights of each authorised employee, per level.

#include "core/grobals.h"
#include "core/rights.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class Tempower1Form : public QDialog {
    Q_OBJECT
public:
    explicit Tempower1Form(TgrobalsForm& g, QWidget* parent = nullptr);

    // The list: 工号, 姓名, 权限, two rows ("录入", "查询") per employee.
    QTableWidget* DBGrid1;
    // One tab sheet per sheet of the rights-key table, one check box per key.
    QTabWidget* PageControl1;
    QPushButton* okBitBtn;
    QPushButton* quitBitBtn;
    QPushButton* allBitBtn;
    QPushButton* noallBitBtn;

    // The check box of a rights key (nullptr for a key without one).
    QCheckBox* checkBox(const QString& key) const;
    // The keys whose boxes are ticked, in the order of the table.
    QStringList tickedKeys() const;
    // The list's rows as shown.
    const QList<rights::ListRow>& listRows() const { return m_rows; }
    // The working table that holds the list.
    QString listTable() const { return m_list.name(); }

    // Builds the list afresh and shows the rights of its first row.
    void FormActivate();
    bool toempower_temp();
    void DBGrid1CellClick(int row);
    void DBGrid1Enter();
    // Shows the stored rights of the current row.
    void dbtocheckbox();
    void checkboxfirst();
    // "存盘": replaces the current row's rights by the ticked boxes.
    void okBitBtnClick();
    void allBitBtnClick();
    void noallBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tickAll(bool ticked);

    TgrobalsForm& m_g;
    WorkTable m_list;
    QList<rights::ListRow> m_rows;
    QHash<QString, QCheckBox*> m_boxes;
    QList<QCheckBox*> m_order;
};
