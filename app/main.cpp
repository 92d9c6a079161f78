#include "core/database.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "platform/dialogs.h"
#include "platform/ui/qtdialogs.h"
#include "platform/workdir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("jxc"));
    plat::setWorkDir(QDir::currentPath());

    plat::QtDialogs qtDialogs;
    plat::setDialogs(&qtDialogs);

    Tdm1 dm;
    dm1 = &dm;
    TgrobalsForm g(dm);
    grobalsForm = &g;

    const DatabaseStart start = openDatabase(dm, g);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("进销存管理系统"));
    auto* label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    if (start.ok()) {
        label->setText(QStringLiteral("数据库已连接"));
    } else {
        label->setText(QStringLiteral("数据库连接失败"));
        plat::messageBox(QStringLiteral("数据库出错: ") + start.error, QStringLiteral("警告!"), plat::Ok, plat::Icon::Warning);
    }
    window.setCentralWidget(label);
    window.statusBar()->showMessage(plat::workDir());
    window.resize(800, 600);
    window.show();
    const int rc = QApplication::exec();
    grobalsForm = nullptr;
    dm1 = nullptr;
    return rc;
}
