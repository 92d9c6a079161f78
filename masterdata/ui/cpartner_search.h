#pragma once
// The supplier and customer search forms' shared window: a find box, the
// parties found in a grid and one of them in the editor's boxes, stepping
// through them and storing the shown party.  Tgfdm_cxForm (cgfdm_cx) and
// Txfdm_cxForm (cxfdm_cx) are its two configurations.  It hands nothing back.

#include "masterdata/partner.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TpartnerSearchForm : public QDialog {
    Q_OBJECT
public:
    TpartnerSearchForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    partner::SearchEditor& search() { return m_search; }
    QLineEdit* edit(const QString& column) const { return m_edits.value(column.toLower()); }

    QLineEdit* findEdit;           // "查找"
    QPushButton* findBitBtn;       // "开始查找"
    QTableWidget* DBGrid1;         // every column of the parties found
    QPushButton* firstBitBtn;
    QPushButton* priorSpeedButton;
    QPushButton* nextBitBtn;
    QPushButton* lastBitBtn;
    QPushButton* okBitBtn;         // "存盘"
    QPushButton* refreshBitBtn;    // "刷新"
    QPushButton* quitBitBtn;       // "退出"

    void FormActivate();
    void findBitBtnClick();
    void okBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void refreshBitBtnClick();
    void quitBitBtnClick();
    void DBGrid1CellClick(int row);
    // The region list, the box keeping its text.
    void regionBoxEnter();
    // The buttons follow the shown party and the rights.
    void bitBtn_status();

    // Sets a box as the operator would.
    void typeInto(const QString& column, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    void fillGrid();

    partner::SearchEditor m_search;
    QHash<QString, QLineEdit*> m_edits;
    QComboBox* m_regionBox = nullptr;
    bool m_filling = false;
};
