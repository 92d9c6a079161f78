/*
 * Sets up the shared code table window for warehouses and gives its two boxes warehouse names.
 */
#include "masterdata/ui/cck.h"

#include <QLineEdit>

TckForm::TckForm(TgrobalsForm& g, QWidget* parent)
    : TcodeTableForm(g, codes::CodeKind::Warehouse, QStringLiteral("仓库资料"), parent)
{
    ckEdit = nameEdit;
    placeEdit = secondEdit;
    ckEdit->setObjectName(QStringLiteral("ckEdit"));
    placeEdit->setObjectName(QStringLiteral("placeEdit"));
}
