#pragma once
// "授权": which employees may log in (name.empowers "是" or "否").

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TgrobalsForm;

class TEmpowersForm : public QDialog {
    Q_OBJECT
public:
    explicit TEmpowersForm(TgrobalsForm& g, QWidget* parent = nullptr);

    // 姓名 and 是否有权 of every employee; a change of 是否有权 is stored at once.
    QTableWidget* DBGrid1;
    // The navigator: first, prior, next, last.
    QToolButton* firstButton;
    QToolButton* priorButton;
    QToolButton* nextButton;
    QToolButton* lastButton;
    QPushButton* okBitBtn;
    QLabel* noteLabel;

    // Reads the employees afresh.
    void FormActivate();
    // Stores the 是否有权 cell of a grid row; a refused or failed store
    // is reported and the cell shows the stored value again.
    bool DBGrid1Post(int row);
    // "存盘": every employee without a value gets "否"; then the form closes.
    void okBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void moveTo(int row);
    void showFlag(int row, const QString& value);

    TgrobalsForm& m_g;
    QStringList m_stored;  // the value of each row as stored
    bool m_loading = false;
};

// Puts "TEmpowersForm", "Tempower1Form" and "Tfunction_limitedForm" into the
// registry of forms.  Each opening makes a fresh form and frees it after.
void registerRightsForms(TgrobalsForm& g);
