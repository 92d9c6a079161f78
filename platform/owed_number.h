#pragma once
// The number a new record takes from the database (the next free one,
// counted on from the number shown) when the connection to the server is
// lost on the way: the record owes it, and takes it once statements run
// again, counted from the same number, so that it is the number the same
// step gives without the cut.  The form that owes it says when: a number
// typed meanwhile, or another record shown, drops the debt.

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace plat {

class Db;

class OwedNumber {
public:
    // Counts on from a number to the one proposed; empty when a statement
    // failed (told by the counter, or not, as its form tells failures).
    using Count = std::function<QString(const QString& from)>;
    explicit OwedNumber(Count count) : m_count(std::move(count)) {}

    // The number counted on from `from`.  None given, and a statement failed
    // on `db` meanwhile: the number is owed.
    QString take(Db& db, const QString& from);
    // A number is owed and `db`'s session runs: the moment to take it again.
    bool due(const Db& db) const;
    bool owed() const { return m_owed; }
    // The owed number taken again from where the failed count began (owed
    // still when it fails again).
    QString takeAgain(Db& db) { return take(db, m_from); }
    // Once due: the number taken again for a record that still wants it
    // (`wanted`: the new record shown, its number not typed meanwhile),
    // else the debt dropped.  Nothing while the number is not due, or not
    // wanted.
    std::optional<QString> settle(Db& db, bool wanted);
    void drop() { m_owed = false; }

private:
    Count m_count;
    QString m_from;
    bool m_owed = false;
};

}  // namespace plat
