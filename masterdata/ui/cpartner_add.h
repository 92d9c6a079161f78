#pragma once
// The supplier and customer quick-add dialogs' shared window, shown by "增加"
// of the pickers.  A party saved here is handed back alone in code.txt and
// the dialog closes; leaving it any other way, or a save that fails, hands
// back nothing.  Tgfdm_addForm (cgfdm_add) and Txfdm_addForm (cxfdm_add) are
// its two configurations.

#include "masterdata/partner.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class TgrobalsForm;

class TpartnerAddForm : public QDialog {
    Q_OBJECT
public:
    TpartnerAddForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    partner::QuickAdd& quickAdd() { return m_add; }
    QLineEdit* edit(const QString& column) const { return m_edits.value(column.toLower()); }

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

    // Sets a box as the operator would.
    void typeInto(const QString& column, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();

    TgrobalsForm& m_g;
    partner::QuickAdd m_add;
    QHash<QString, QLineEdit*> m_edits;
    QComboBox* m_regionBox = nullptr;
    bool m_filling = false;
};
