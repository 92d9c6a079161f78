#pragma once
// The supplier and customer search forms' shared window: a find box, the
// parties found in a grid and one of them in the editor's boxes, stepping
// through them and storing the shown party.  Tgfdm_cxForm (cgfdm_cx) and
// Txfdm_cxForm (cxfdm_cx) are its two configurations.  It hands nothing back.

#include "masterdata/partner.h"
#include "masterdata/ui/record_form.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TpartnerSearchForm : public RecordForm {
    Q_OBJECT
public:
    TpartnerSearchForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    partner::SearchEditor& search() { return m_search; }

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

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QString boxText(const QString& column) const override { return m_search.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_search.setBox(column, text); }
    bool boxLocked(const QString& column) const override { return m_search.locked(column); }

private:
    void refresh();
    void fillGrid();

    partner::SearchEditor m_search;
};
