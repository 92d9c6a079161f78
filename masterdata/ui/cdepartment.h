#pragma once
// "部门资料": the departments.  A grid of every department beside two boxes
// (name, short code); the boxes enter new departments, a stored one is
// changed in the grid, with the same checks.  TcodeTableForm is the window
// shared with the warehouses (cck.h).

#include "masterdata/codes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TcodeTableForm : public QDialog {
    Q_OBJECT
public:
    TcodeTableForm(TgrobalsForm& g, codes::CodeKind kind, const QString& caption, QWidget* parent = nullptr);

    codes::CodeEditor& editor() { return m_editor; }

    QTableWidget* DBGrid1;
    QLineEdit* nameEdit;    // departmentEdit / ckEdit
    QLineEdit* secondEdit;  // shortEdit / placeEdit
    QPushButton* firstBitBtn;       // "第一条"
    QPushButton* priorSpeedButton;  // "上一条"
    QPushButton* nextBitBtn;        // "下一条"
    QPushButton* lastBitBtn;        // "最后一条"
    QPushButton* addBitBtn;         // "增加"
    QPushButton* deleteBitBtn;      // "删除"
    QPushButton* okBitBtn;          // "存盘"
    QPushButton* quitBitBtn;        // "退出"

    // Caption, rights, the table read and shown.
    void FormActivate();
    void addBitBtnClick();
    void okBitBtnClick();
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    // A grid row clicked: that row into the boxes.
    void DBGrid1CellClick(int row);
    // A grid cell typed over (in-place editing of the grid).
    void DBGrid1CellEdited(int row, int column, const QString& text);
    // Boxes typed.
    void nameEditChange(const QString& text);
    void secondEditChange(const QString& text);
    void imefirst() {}  // the input method is the operator's own choice here

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The boxes, buttons and grid from the editor's state.
    void toedit();

private:
    void fillGrid();

    codes::CodeEditor m_editor;
    QString m_caption;
    bool m_filling = false;
    bool m_activated = false;
};

class TdepartmentForm : public TcodeTableForm {
    Q_OBJECT
public:
    explicit TdepartmentForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QLineEdit* departmentEdit;  // "部门"
    QLineEdit* shortEdit;       // "简称"

    void departmentEditChange(const QString& text) { nameEditChange(text); }
    void departmenttoedit() { toedit(); }
};
