/*
 * Runs the two dialogs that write a backup of the database and restore one. Each looks up the
 * operator's right when first shown and enables its action buttons accordingly. The backup dialog
 * checks the target path step by step before writing; the restore dialog checks the chosen file,
 * asks for confirmation, then restores either the live database or the merge source. A finished
 * backup or live restore closes the dialog and then calls a replaceable end function, which by
 * default sets the program's ending going. Restoring the merge source leaves the program running.
 */
#include "maintenance/ui/cbackup_sales.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui/cmenu_sales.h"
#include "maintenance/backup_restore.h"
#include "platform/dialogs.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kEntry = QStringLiteral("录入");

// The superuser passes without a lookup; any other operator needs an entry for this key at the
// right kEntry.
bool mayRun(TgrobalsForm& g, const QString& key)
{
    const QString op = g.get_Operator();
    return op == msg::superUser() || g.seek3(op, key, kEntry).found();
}

// The main menu's closing writes the exit backup and ends the program.
void closeMainMenu()
{
    // The close is queued rather than called, so the click handler and the dialog that led here
    // can return before the main menu starts closing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<Tmenu_salesForm*>(w); menu && menu->isVisible())
            QTimer::singleShot(0, menu, &QWidget::close);
}

}  // namespace

// ---- 数据备份 ---------------------------------------------------------------------

Tbackup_salesForm::Tbackup_salesForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g), m_end(closeMainMenu)
{
    setObjectName(QStringLiteral("Tbackup_salesForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    auto* layout = new QVBoxLayout(this);

    m_folders = new QFileSystemModel(this);
    // The tree lists a folder's files too (only to hide them): by name.
    m_folders->setIconProvider(plat::iconsByName());
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folders);
    // Column 0 is the folder's name; the model's other columns (size, type, date) are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DirectoryListBox1->setMinimumSize(360, 220);
    // A backup folder that no longer exists gives an invalid index, and the working folder is
    // taken instead. The last line of this constructor makes the same choice for the path box, so
    // the two must stay in step.
    const QModelIndex start = m_folders->index(settings::backupFolder());
    const QModelIndex work = m_folders->index(plat::workDir());
    DirectoryListBox1->setCurrentIndex(start.isValid() ? start : work);
    DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex());
    // Only a click reaches this handler. Selecting the start folder above does not, which is why
    // the constructor fills the path box itself.
    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { DirectoryListBox1Change(m_folders->filePath(i)); });
    layout->addWidget(DirectoryListBox1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份文件到 "), this));
    backupEdit = new QLineEdit(this);
    backupEdit->setObjectName(QStringLiteral("backupEdit"));
    backupEdit->setMinimumWidth(320);
    row->addWidget(backupEdit, 1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("注：备份文件名无需后缀"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okBitBtn = new QPushButton(QStringLiteral("开始备份"), this);
    okBitBtn->setObjectName(QStringLiteral("okBitBtn"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the path box could
    // press one of them; here a backup starts only from the button itself.
    okBitBtn->setAutoDefault(false);
    CancelBitBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setAutoDefault(false);
    buttons->addWidget(okBitBtn);
    buttons->addWidget(CancelBitBtn);
    layout->addLayout(buttons);
    connect(okBitBtn, &QPushButton::clicked, this, &Tbackup_salesForm::okBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    DirectoryListBox1Change(start.isValid() ? settings::backupFolder() : plat::workDir());
}

// The flag limits the rights check to the first showing; showing the same dialog again does not
// repeat it.
void Tbackup_salesForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        empower1();
    }
}

void Tbackup_salesForm::empower1() { okBitBtn->setEnabled(mayRun(m_g, QStringLiteral("backup"))); }

void Tbackup_salesForm::DirectoryListBox1Change(const QString& folder)
{
    backupEdit->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)) + QDir::separator());
}

// The checks run from the text to the disk: a usable name, not a folder, an existing parent
// folder, not a file in use, and last the question about replacing. Each refusal returns with the
// dialog still open and the text kept, so the operator can correct it.
void Tbackup_salesForm::okBitBtnClick()
{
    const QString text = backupEdit->text();
    if (!backup_restore::isFileName(text)) {
        plat::messageBox(QStringLiteral("请输入正确的文件名"));
        return;
    }
    // A relative name is taken in the working folder, as every workstation file.
    const QString path = QDir(plat::workDir()).absoluteFilePath(QDir::fromNativeSeparators(text));
    const QFileInfo fi(path);
    // Catches a path that names an existing folder, such as the box's content after a click in the
    // tree with no file name added.
    if (fi.isDir()) {
        plat::messageBox(QStringLiteral("请输入正确的文件名"));
        return;
    }
    // The parent folder is not created here; a mistyped one is reported by its full path.
    if (!fi.absoluteDir().exists()) {
        plat::messageBox(QStringLiteral("数据备份出错,文件夹 %1 不存在").arg(QDir::toNativeSeparators(fi.absolutePath())), QString(),
                         plat::Ok, plat::Icon::Critical);
        return;
    }
    // A file the program works on is never offered for replacing.
    if (const QString refused = backup_restore::targetInUse(m_g.db(), path); !refused.isEmpty()) {
        plat::messageBox(refused, QString(), plat::Ok, plat::Icon::Warning);
        return;
    }
    if (fi.exists() && !plat::confirm(QStringLiteral("文件已存在,是否替换?"), msg::hintCaption(), plat::Cancel))
        return;
    QString error;
    // A failure leaves the dialog open and does not reach the end function, so the operator can
    // try another place.
    if (!backup_restore::backupTo(m_g.dm(), path, &error)) {
        plat::messageBox(msg::withReason(QStringLiteral("数据备份出错"), error), QString(), plat::Ok, plat::Icon::Critical);
        return;
    }
    plat::messageBox(QStringLiteral("数据备份完成"));
    // The dialog is closed before the program's end is set going. An empty function given to
    // setEnd leaves the program running.
    accept();
    if (m_end)
        m_end();
}

// ---- 数据恢复 ---------------------------------------------------------------------

Trestore_salesForm::Trestore_salesForm(TgrobalsForm& g, QWidget* parent)
    : QDialog(parent), m_g(g), m_end([] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); })
{
    setObjectName(QStringLiteral("Trestore_salesForm"));
    setWindowTitle(QStringLiteral("数据恢复"));
    auto* layout = new QVBoxLayout(this);
    restoreLabel = new QLabel(QStringLiteral("正在恢复数据  请稍候"), this);
    restoreLabel->setObjectName(QStringLiteral("restoreLabel"));
    restoreLabel->setAlignment(Qt::AlignCenter);
    restoreLabel->setMinimumHeight(40);
    layout->addWidget(restoreLabel);
    auto* buttons = new QHBoxLayout;
    okBitBtn = new QPushButton(QStringLiteral("恢复dunov"), this);
    okBitBtn->setObjectName(QStringLiteral("okBitBtn"));
    okBitBtn->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("恢复dunov_temp"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(okBitBtn);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    connect(okBitBtn, &QPushButton::clicked, this, &Trestore_salesForm::okBitBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Trestore_salesForm::BitBtn1Click);
    restoreLabel->setText(QString());
}

void Trestore_salesForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// One right, "restore", governs both buttons, whether the live database or the merge source is to
// be replaced.
void Trestore_salesForm::FormActivate()
{
    restoreLabel->setText(QString());
    const bool may = mayRun(m_g, QStringLiteral("restore"));
    okBitBtn->setEnabled(may);
    BitBtn1->setEnabled(may);
}

void Trestore_salesForm::okBitBtnClick() { restore(false); }

void Trestore_salesForm::BitBtn1Click() { restore(true); }

// Shared by both buttons: false restores the live database, true the merge source. Nothing is
// restored until the file has passed its check and the operator has confirmed; a backup without a
// checksum takes two confirmations.
void Trestore_salesForm::restore(bool mergeSource)
{
    // The dialog may move the process's folder; every workstation file lives in the working one.
    const QString current = QDir::currentPath();
    plat::FileRequest request;
    request.caption = QStringLiteral("打开");
    request.directory = settings::backupFolder();
    const QString file = plat::dialogs().openFileName(request);
    QDir::setCurrent(current);
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    // Filled by checkFile and used from here on: the reason for a refusal, whether a checksum is
    // present and when the backup was written. The restore itself receives it too.
    backup_restore::FileCheck check;
    if (!backup_restore::checkFile(m_g.db(), file, &check, mergeSource)) {
        plat::messageBox(check.reason, QString(), plat::Ok, plat::Icon::Warning);
        return;
    }
    // A backup of an earlier version carries no checksum: its damage cannot be seen.
    if (!check.sealed &&
        !plat::confirm(QStringLiteral("此备份文件没有校验码,无法确认其完整,确定要恢复吗?"), msg::hintCaption(), plat::Cancel))
        return;
    const QString what = mergeSource ? QStringLiteral("dunov_temp") : QStringLiteral("数据库");
    // The three values go in through one arg call, which replaces all markers in a single pass.
    // With chained calls, a file name containing "%2" would itself be taken for a marker and
    // filled with the date.
    if (!plat::confirm(QStringLiteral("确定要用备份文件%1(%2)恢复%3吗?")
                           .arg(QDir::toNativeSeparators(file), check.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")), what),
                       msg::hintCaption(), plat::Cancel))
        return;
    restoreLabel->setText(QStringLiteral("正在恢复数据  请稍候"));
    okBitBtn->setEnabled(false);
    BitBtn1->setEnabled(false);
    // The restore runs on this thread and blocks it, so the label and the disabled buttons must be
    // painted now. User input is left out, so no click can start a second restore from inside this
    // call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only restoreLive receives `safety`: the place where the data from before the restore was
    // saved, shown in the closing message.
    QString error, safety;
    const bool ok = mergeSource ? backup_restore::restoreMergeSource(m_g, file, check, &error)
                                : backup_restore::restoreLive(m_g, file, check, settings::backupFolder(), &safety, &error);
    restoreLabel->setText(QString());
    // Both buttons come back before the result is looked at, so after a failure the operator can
    // choose another file in the same dialog.
    okBitBtn->setEnabled(true);
    BitBtn1->setEnabled(true);
    if (!ok) {
        plat::messageBox(msg::withReason(QStringLiteral("数据恢复出错"), error), QString(), plat::Ok, plat::Icon::Critical);
        return;
    }
    // The merge source is separate from the database the program works on, so this branch returns
    // without calling the end function.
    if (mergeSource) {
        plat::messageBox(QStringLiteral("dunov_temp已还原成功"));
        accept();
        return;
    }
    plat::messageBox(QStringLiteral("数据库已还原成功\n恢复前的数据已保存在 %1").arg(QDir::toNativeSeparators(safety)));
    accept();
    // Reached only after a live restore. The default function queues the quit, so this handler
    // returns before the application ends.
    if (m_end)
        m_end();
}
