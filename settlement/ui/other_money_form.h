#pragma once
// The windows of other income and other expense entries, Tzj2_inForm and
// Tzj2_outForm: one window over other_money::Entry given per side.  The day
// picked, the boxes of the entry (Enter moves on as Tab does; 部门 and
// 经手人 refilled when the operator enters them), the buttons, the day's
// stored entries in a grid and the note.

#include "masterdata/ui/record_form.h"
#include "settlement/other_money.h"

class QDateEdit;
class QPushButton;
namespace listing {
class Grid;
}

class OtherMoneyForm : public RecordForm {
    Q_OBJECT
public:
    OtherMoneyForm(TgrobalsForm& g, const other_money::Side& side, QWidget* parent = nullptr);

    other_money::Entry& entry() { return m_entry; }

    QDateEdit* DateTimePicker1;
    QPushButton* firstBitBtn;
    QPushButton* priorSpeedButton;
    QPushButton* nextBitBtn;
    QPushButton* lastBitBtn;
    QPushButton* okBitBtn;
    QPushButton* addBitBtn;
    QPushButton* printBitBtn;
    QPushButton* quitBitBtn;
    listing::Grid* DBGrid1;

    // The handlers; each brings the window up to date.
    void FormActivate();
    void DateTimePicker1Change();
    void okBitBtnClick();
    void addBitBtnClick();
    void printBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void DBGrid1CellClick();

protected:
    QString boxText(const QString& column) const override { return m_entry.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_entry.setBox(column, text); }
    // 经手人 offers the staff of the department in 部门; nothing changes
    // while 部门 is empty.
    QStringList dropDownItems(const QString& column) override;
    void refreshBoxes() override;
    void afterTyping() override { refreshBoxes(); }
    void showEvent(QShowEvent* e) override;

private:
    other_money::Entry m_entry;
    bool m_activated = false;
    bool m_showing = false;  // the window is being brought up to date
};

// Registers both entry windows, their slips and the two queries.
void registerOtherMoneyForms(TgrobalsForm& g);
