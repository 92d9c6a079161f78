/*
 * Runs the caller's count, keeps its starting number, and repeats the count from there once the
 * session works again.
 */
#include "platform/owed_number.h"

#include "platform/sqldb.h"

namespace plat {

QString OwedNumber::take(Db& db, const QString& from)
{
    // Compared afterwards, because an empty number alone does not show that a statement failed.
    const quint64 failures = db.failureCount();
    const QString number = m_count(from);
    m_from = from;
    m_owed = number.isEmpty() && db.failureCount() != failures;
    return number;
}

bool OwedNumber::due(const Db& db) const { return m_owed && db.sessionEnd() == SessionEnd::None; }

std::optional<QString> OwedNumber::settle(Db& db, bool wanted)
{
    if (!due(db))
        return std::nullopt;
    if (!wanted) {
        drop();
        return std::nullopt;
    }
    return takeAgain(db);
}

}  // namespace plat
