#include "app/app_forms.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/scratch_folder.h"
#include "core/ui/csecu_sales.h"
#include "platform/dialogs.h"
#include "platform/memory.h"
#include "platform/print/output.h"
#include "platform/single_instance.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char* argv[])
{
    plat::giveBackLargeBlocks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Program Run Once Test"));
    QApplication::setApplicationDisplayName(QString());
    plat::loadQtTranslations();
    // No dialog reads the files it lists: the database's are SQLite's alone.
    plat::FileDialogsByName fileDialogs;

    // JXC_DIALOGS=console answers every box on standard error (runs without
    // anyone at the screen).
    std::unique_ptr<plat::Dialogs> dialogs;
    if (qEnvironmentVariable("JXC_DIALOGS") == QStringLiteral("console"))
        dialogs = std::make_unique<plat::ConsoleDialogs>();
    else
        dialogs = std::make_unique<plat::QtDialogs>();
    plat::setDialogs(dialogs.get());

    plat::print::QtPrintOutput printOutput;
    plat::print::setPrintOutput(&printOutput);

    // Before any database or file work: one running copy per user.
    plat::SingleInstance instance;
    if (!instance.acquire()) {
        plat::messageBox(QStringLiteral("本程序已经在运行，你不能再次运行本程序!"), QStringLiteral("警告!"), plat::Ok, plat::Icon::Warning);
        return 0;
    }

    // What a restore that was ended half way left in the temporary folder.
    scratch::removeLeftovers();

    plat::setWorkDir(QDir::currentPath());
    Tdm1 dm;
    dm1 = &dm;
    TgrobalsForm g(dm);
    grobalsForm = &g;
    registerAllForms(dm, g);

    int rc;
    {
        Tsecu_salesForm login(dm, g);
        login.show();
        rc = QApplication::exec();
    }
    plat::print::setPrintOutput(nullptr);
    plat::setDialogs(nullptr);
    grobalsForm = nullptr;
    dm1 = nullptr;
    return rc;
}
