/*
 * Empties the database to the chosen depth, handing the form's clearing routine a callback that
 * writes the safety copy.
 */
#include "maintenance/clearing.h"

#include "core/backup.h"
#include "core/grobals.h"
#include "platform/dialogs.h"

namespace clearing {

bool clear(TgrobalsForm& g, Depth depth, const QString& folder, QString* copy)
{
    const auto safetyCopy = [&g, &folder, copy] {
        QString path;
        QString error;
        if (!backup::safetyCopy(g.dm(), folder, QStringLiteral("-clear"), &path, &error)) {
            plat::messageBox(QStringLiteral("数据库备份出错: ") + error);
            return false;
        }
        // The caller may pass null; the path is set only once the copy has succeeded.
        if (copy)
            *copy = path;
        return true;
    };
    return depth == Depth::Everything ? g.clear_db_all(safetyCopy) : g.clear_db_all1(safetyCopy);
}

}  // namespace clearing
