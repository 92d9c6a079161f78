#pragma once
// The supplier and customer quick-add dialogs' shared window, shown by "增加"
// of the pickers.  A party saved here is handed back alone in code.txt and
// the dialog closes; leaving it any other way, or a save that fails, hands
// back nothing.  Tgfdm_addForm (cgfdm_add) and Txfdm_addForm (cxfdm_add) are
// its two configurations.

#include "masterdata/partner.h"
#include "masterdata/ui/record_form.h"

class QPushButton;
class TgrobalsForm;

class TpartnerAddForm : public RecordForm {
    Q_OBJECT
public:
    TpartnerAddForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    partner::QuickAdd& quickAdd() { return m_add; }

    QPushButton* okBitBtn;    // "存盘"
    QPushButton* quitBitBtn;  // "退出"

    // Blank boxes and the proposed code.
    void FormActivate();
    // "存盘": stored and handed back (the dialog closes), or refused (it stays open).
    void okBitBtnClick();
    // "退出": closes; nothing is written.
    void quitBitBtnClick();
    void regionBoxEnter();
    void unitnameEditChange(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    QString boxText(const QString& column) const override { return m_add.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_add.setBox(column, text); }
    void boxChanged(const QString& column, const QString& text) override;

private:
    partner::QuickAdd m_add;
};
