#pragma once
// "数据备份" and "数据恢复": a whole-database copy written at the operator's
// place, and a backup restored into the program's database or into the
// merge source.

#include <QDialog>
#include <functional>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TgrobalsForm;

class Tbackup_salesForm : public QDialog {
    Q_OBJECT
public:
    explicit Tbackup_salesForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QTreeView* DirectoryListBox1;  // the folder choice: a click fills backupEdit
    QLineEdit* backupEdit;
    QPushButton* okBitBtn;      // 开始备份
    QPushButton* CancelBitBtn;  // 取消

    // "开始备份" for the superuser and the right backup at "录入".
    void empower1();
    // The chosen folder, followed by a separator, in the path box.
    void DirectoryListBox1Change(const QString& folder);
    // Writes the backup; once it is complete the main menu closes (which
    // writes the exit backup) and the program ends.
    void okBitBtnClick();

    // What ends the program after a backup; by default the main menu closes.
    void setEnd(std::function<void()> end) { m_end = std::move(end); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TgrobalsForm& m_g;
    QFileSystemModel* m_folders;
    std::function<void()> m_end;
    bool m_activated = false;
};

class Trestore_salesForm : public QDialog {
    Q_OBJECT
public:
    explicit Trestore_salesForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QPushButton* okBitBtn;  // 恢复dunov
    QPushButton* BitBtn1;   // 恢复dunov_temp
    QLabel* restoreLabel;   // 正在恢复数据  请稍候

    void FormActivate();
    // Restores the program's database from a chosen backup; the program
    // ends after it.
    void okBitBtnClick();
    // Restores the merge source from a chosen backup.
    void BitBtn1Click();

    // What ends the program after a restore; by default the application quits.
    void setEnd(std::function<void()> end) { m_end = std::move(end); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void restore(bool mergeSource);

    TgrobalsForm& m_g;
    std::function<void()> m_end;
    bool m_activated = false;
};
