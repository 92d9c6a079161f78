#include "core/stock_moves.h"

#include "core/money.h"
#include "core/schema.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <QSqlError>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock_moves {

namespace {

struct Registered {
    QList<Move> moves;
    QList<Column> columns;
};

Registered& table()
{
    static Registered t;
    return t;
}

// The columns of KC_MX, in their order: the detail columns' order.
QStringList templateOrder()
{
    QStringList order;
    if (const schema::Table* t = schema::find(QStringLiteral("KC_MX")))
        for (const schema::Column& c : t->columns)
            order << c.name;
    return order;
}

}  // namespace

const QList<Column>& columns() { return table().columns; }

int columnIndex(const QString& name)
{
    const QList<Column>& list = columns();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return i;
    return -1;
}

const QList<Move>& moves() { return table().moves; }

QString noMovesText() { return QStringLiteral("没有登记动库存的单据种类，库存无从计算"); }

bool setMoves(QList<Move> list, QString* error)
{
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QStringList order = templateOrder();
    // A column's place: as KC_MX has it; one KC_MX lacks after those.
    const auto place = [&](const Move& m) {
        const qsizetype at = order.indexOf(m.column);
        return at < 0 ? order.size() : at;
    };
    for (Move& m : list) {
        if (m.lineTable.isEmpty() || m.storeColumn.isEmpty() || m.column.isEmpty())
            return refuse(QStringLiteral("a movement without table, warehouse column or detail column"));
        if (m.lines != Move::Lines::SubKinds)
            m.subKinds.clear();
        m.subKinds.sort();
        m.subKinds.removeDuplicates();
    }
    std::stable_sort(list.begin(), list.end(), [&](const Move& a, const Move& b) {
        const auto key = [&](const Move& m) {
            return std::tuple(place(m), m.column, m.lineTable, m.storeColumn, int(m.lines), m.subKinds.join(u'\x1f'), -m.sign);
        };
        return key(a) < key(b);
    });
    QList<Column> cols;
    for (const Move& m : list) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const Column& c) { return c.name == m.column; });
        if (it == cols.end())
            cols.append({m.column, m.caption, m.side});
        else if (it->caption != m.caption || it->sign != m.side)
            return refuse(QStringLiteral("the detail column %1 is given two captions or sides").arg(m.column));
    }
    if (cols.size() > kMaxColumns)
        return refuse(QStringLiteral("more than %1 detail columns").arg(kMaxColumns));
    // Those that add before those that take, each in KC_MX's order.
    std::stable_sort(cols.begin(), cols.end(), [](const Column& a, const Column& b) { return a.sign > 0 && b.sign < 0; });
    table() = {std::move(list), std::move(cols)};
    return true;
}

namespace {

// The movements read by one statement: those of one line table and warehouse column.
struct Source {
    QString lineTable;
    QString storeColumn;
    QList<int> moves;
};

QList<Source> sources()
{
    QList<Source> list;
    const QList<Move>& all = moves();
    for (int i = 0; i < all.size(); ++i) {
        const Move& m = all[i];
        auto it = std::find_if(list.begin(), list.end(), [&](const Source& s) {
            return s.lineTable == m.lineTable && s.storeColumn == m.storeColumn;
        });
        if (it == list.end()) {
            list.append({m.lineTable, m.storeColumn, {}});
            it = list.end() - 1;
        }
        it->moves << i;
    }
    return list;
}

// One line table's lines summed per warehouse and goods, a sum per movement
// it holds (null when no line of the movement is there); `padded`: a column
// for every movement of moves(), null for those of other tables.
Statement arm(plat::Db& db, const Source& s, Scope scope, bool oneWarehouse, const QString& warehouse, bool padded)
{
    const bool pg = db.backend() == plat::Backend::Postgres;
    const QList<Move>& all = moves();
    const QString store = db.columnSql(s.storeColumn);
    // PostgreSQL groups the texts as spelled (citext would fold both sides
    // at every comparison); the spellings of one goods or warehouse meet in
    // the caller, which folds them.  SQLite groups along the table's covering
    // index, in the order of its folding collation.
    const QString code = pg ? QStringLiteral("wz_code::text") : QStringLiteral("wz_code");
    Statement st;
    QStringList keys, named;
    if (scope == Scope::PerWarehouse) {
        keys << (pg ? store + QStringLiteral("::text") : store);
        named << keys.last() + QStringLiteral(" as s");
    }
    keys << code;
    named << code + QStringLiteral(" as c");
    // A quantity that is not finite (stored before numbers were held to
    // their range) moves nothing: the stock stays a number and a rebuild
    // mends it.  Not-a-number is above every number on PostgreSQL.
    const QString n = QStringLiteral("case when abs(wz_num) <= 1.7976931348623157e308 then wz_num end");
    QStringList sums;
    for (int mi = 0; mi < all.size(); ++mi) {
        if (!s.moves.contains(mi)) {
            if (padded) {
                sums << (pg ? QStringLiteral("cast(null as double precision)") : QStringLiteral("null")) +
                            QStringLiteral(" as m%1").arg(mi);
                st.moves << mi;
            }
            continue;
        }
        const Move& m = all[mi];
        QString sum;
        switch (m.lines) {
        case Move::Lines::All:
            sum = QStringLiteral("sum(%1)").arg(n);
            break;
        case Move::Lines::SubKinds:
            sum = m.subKinds.size() == 1
                      ? QStringLiteral("sum(case when type1 = ? then %1 end)").arg(n)
                      : QStringLiteral("sum(case when type1 in (%2) then %1 end)")
                            .arg(n, QStringList(m.subKinds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            for (const QString& v : m.subKinds)
                st.binds << v;
            break;
        case Move::Lines::NoSubKind:
            sum = QStringLiteral("sum(case when coalesce(length(type1), 0) = 0 then %1 end)").arg(n);
            break;
        }
        sums << sum + QStringLiteral(" as m%1").arg(mi);
        st.moves << mi;
    }
    // An empty code is empty in every spelling: no folding needed to test it.
    QString where = QStringLiteral("wz_code is not null and %1 <> ''").arg(code);
    if (oneWarehouse) {
        where += QStringLiteral(" and %1 = ?").arg(store);
        st.binds << warehouse;
    }
    st.sql = QStringLiteral("select %1, %2 from %3 where %4 group by %5")
                 .arg(named.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), db.tableSql(s.lineTable), where,
                      keys.join(QStringLiteral(", ")));
    return st;
}

// What the lines of every movement come to per warehouse and goods.  SQLite:
// a statement per line table, each read along its covering index (one
// statement putting them together would sort them all again).  PostgreSQL:
// one statement, the tables' sums put together by the server.
QList<Statement> statements(plat::Db& db, Scope scope, bool oneWarehouse, const QString& warehouse)
{
    QList<Statement> list;
    if (db.backend() != plat::Backend::Postgres) {
        for (const Source& s : sources())
            list << arm(db, s, scope, oneWarehouse, warehouse, false);
        return list;
    }
    Statement st;
    QStringList arms;
    for (const Source& s : sources()) {
        const Statement a = arm(db, s, scope, oneWarehouse, warehouse, true);
        arms << a.sql;
        st.binds << a.binds;
    }
    for (int mi = 0; mi < moves().size(); ++mi)
        st.moves << mi;
    const QString keys = scope == Scope::PerWarehouse ? QStringLiteral("s, c") : QStringLiteral("c");
    QStringList sums;
    for (int mi = 0; mi < moves().size(); ++mi)
        sums << QStringLiteral("sum(m%1)").arg(mi);
    st.sql = QStringLiteral("select %1, %2 from (%3) u group by %1")
                 .arg(keys, sums.join(QStringLiteral(", ")), arms.join(QStringLiteral(" union all ")));
    return {st};
}

void net(Row& r)
{
    // The order: what came in, then what went out, each in the columns' order.
    const QList<Column>& cols = columns();
    double plus = 0, minus = 0;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].sign > 0)
            plus += r.total[i];
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].sign < 0)
            minus += r.total[i];
    r.num = money::roundHalfEven(plus - minus, 3);
}

}  // namespace

QList<Statement> groupedStatements(plat::Db& db) { return statements(db, Scope::PerWarehouse, false, {}); }

bool sameStock(double stored, double computed)
{
    if (!std::isfinite(stored) || !std::isfinite(computed))
        return false;
    const auto thousandths = [](double v) { return std::llround(money::roundHalfEven(v, 3) * 1000); };
    return stored == computed || thousandths(stored) == thousandths(computed);
}

int Totals::near(const Store& w, const QString& code) const
{
    // Goods come in one order table after table, each table lacking a few:
    // the goods is looked for just after the previous one first.
    const qsizetype end = std::min(w.cursor + 4, w.order.size());
    if (w.cursor >= end)
        return -1;
    const size_t h = TextIndex::hash(code);
    for (qsizetype c = w.cursor; c < end; ++c)
        if (w.hashes[c] == h && rows[w.order[c]].code == code)
            return w.order[c];
    return -1;
}

int Totals::find(const QString& store, const QString& code) const
{
    int id = 0;
    if (!m_all) {
        if (m_findStore.isNull() || store != m_findStore) {
            // The spelling the lines gave, else any spelling of it.
            const int spelled = m_storeTexts.find(store);
            m_findStoreId = spelled >= 0 ? m_storeIds[spelled] : m_foldedStores.value(plat::foldCase(store, m_folding), -1);
            m_findStore = store;
        }
        id = m_findStoreId;
    }
    if (id < 0 || id >= m_stores.size())
        return -1;
    const Store& w = m_stores[id];
    int r = near(w, code);
    if (r < 0) {
        const int at = w.goods.find(plat::foldCase(code, m_folding));
        r = at < 0 ? -1 : w.order[at];
    }
    if (r >= 0)
        w.cursor = rows[r].position + 1;
    return r;
}

namespace {

// A statement's rows as read: warehouse (PerWarehouse), goods and each sum
// (present[i] false: null).
struct Fetched {
    int sums = 0;
    QList<QString> stores, codes;
    QList<double> values;
    QList<char> present;
    qsizetype size() const { return codes.size(); }
};

// Runs the statement on db and reads its rows; false with the database's
// message in *error.  Stops early (true, rows incomplete) once *stop is set.
bool fetch(QSqlDatabase db, const Statement& st, bool perWarehouse, Fetched* out, QString* error,
           const std::atomic<bool>* stop = nullptr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(st.sql);
    for (const QVariant& b : st.binds)
        q.addBindValue(b);
    if (!ok || !q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    const int codeAt = perWarehouse ? 1 : 0;
    const int sumAt = codeAt + 1;
    out->sums = int(st.moves.size());
    QString lastStore;
    while (q.next()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return true;
        if (perWarehouse) {
            // A handful of warehouses: each spelling's text shared by its rows.
            QString store = q.value(0).toString();
            if (store != lastStore)
                lastStore = store;
            out->stores.append(lastStore);
        }
        out->codes.append(q.value(codeAt).toString());
        for (int i = 0; i < out->sums; ++i) {
            const QVariant v = q.value(sumAt + i);
            out->present.append(v.isNull() ? 0 : 1);
            out->values.append(v.isNull() ? 0.0 : v.toDouble());
        }
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

std::mutex hookMutex;
std::function<void(int)> readerHook;

std::function<void(int)> currentHook()
{
    std::lock_guard lock(hookMutex);
    return readerHook;
}

// The statements read on connections of their own, each in its thread: as
// many readers as the machine has cores, up to one per statement, each
// taking the next statement no reader has taken yet, all on the read
// transaction it began first.
class Readers {
public:
    Readers(const plat::ConnectionSettings& settings, const QString& baseName, const QList<Statement>& list, bool perWarehouse)
        : m_list(list), m_slots(list.size()), m_perWarehouse(perWarehouse)
    {
        static std::atomic<int> serial{0};
        const int run = ++serial;
        const std::function<void(int)> hook = currentHook();
        const qsizetype count = std::clamp<qsizetype>(std::thread::hardware_concurrency(), 2, list.size());
        for (qsizetype i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1-reader%2-%3").arg(baseName).arg(run).arg(i);
            m_threads.emplace_back([this, settings, name, hook, i] { read(settings, name, hook, int(i)); });
        }
    }
    // Every thread ended, whatever happened.
    ~Readers() { joinAll(); }
    Readers(const Readers&) = delete;
    Readers& operator=(const Readers&) = delete;

    // Waits until every reader holds its read transaction (or failed).
    void waitForSnapshots()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_snapshots == qsizetype(m_threads.size()); });
    }
    // Waits for a statement's rows; false with the message of the first
    // statement that failed (in their order) when any did.
    bool rows(qsizetype i, const Fetched** rows, QString* error)
    {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_slots[i].done || m_failed; });
            if (!m_failed) {
                *rows = &m_slots[i].rows;
                return true;
            }
        }
        joinAll();
        for (const Slot& s : m_slots)
            if (!s.error.isEmpty()) {
                *error = s.error;
                return false;
            }
        *error = m_openError;
        return false;
    }

private:
    struct Slot {
        Fetched rows;
        QString error;
        bool done = false;
    };

    void read(const plat::ConnectionSettings& settings, const QString& name, const std::function<void(int)>& hook, int reader)
    {
        bool reported = false;
        const auto snapshot = [&] {
            if (reported)
                return;
            reported = true;
            std::lock_guard lock(m_mutex);
            ++m_snapshots;
            m_changed.notify_all();
        };
        const auto failed = [&](Slot* slot, const QString& error) {
            std::lock_guard lock(m_mutex);
            if (slot)
                slot->error = error;
            else if (m_openError.isEmpty())
                m_openError = error;
            m_failed = true;
            m_changed.notify_all();
        };
        {
            plat::Db db(name);
            if (hook)
                hook(reader);
            // The read transaction holds from its first read on.
            QVariant tables;
            if (!db.open(settings) || !db.exec(QStringLiteral("begin")) ||
                !db.scalar(QStringLiteral("select count(*) from sqlite_master"), {}, &tables)) {
                failed(nullptr, db.lastError());
            } else {
                snapshot();
                for (qsizetype i = m_next++; i < m_list.size() && !m_failed; i = m_next++) {
                    Slot& slot = m_slots[i];
                    QString error;
                    if (!fetch(db.handle(), m_list[i], m_perWarehouse, &slot.rows, &error, &m_failed)) {
                        failed(&slot, error);
                        break;
                    }
                    std::lock_guard lock(m_mutex);
                    slot.done = !m_failed;
                    m_changed.notify_all();
                }
                db.exec(QStringLiteral("rollback"));
            }
            // The connection goes with db, in its own thread.
        }
        snapshot();
    }

    void joinAll()
    {
        m_failed = true;
        {
            std::lock_guard lock(m_mutex);
            m_changed.notify_all();
        }
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

    const QList<Statement> m_list;
    QList<Slot> m_slots;
    const bool m_perWarehouse;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_snapshots = 0;
    QString m_openError;
    std::atomic<qsizetype> m_next{0};
    std::atomic<bool> m_failed{false};
};

}  // namespace

void setReaderHook(std::function<void(int reader)> hook)
{
    std::lock_guard lock(hookMutex);
    readerHook = std::move(hook);
}

bool parallelReaders(plat::Db& db)
{
    if (db.backend() != plat::Backend::Sqlite)
        return false;
    const QString file = db.settings().sqliteFile;
    if (file.isEmpty() || file == QStringLiteral(":memory:") || file.startsWith(QStringLiteral("file:")))
        return false;
    QVariant mode, version;
    return db.scalar(QStringLiteral("PRAGMA journal_mode"), {}, &mode) &&
           mode.toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0 &&
           db.scalar(QStringLiteral("PRAGMA user_version"), {}, &version) && version.toInt() >= 1;
}

// The rows of the statements, in their order, put into the totals.
class Merge {
public:
    Merge(Totals* totals, Scope scope, const QStringList& warehouses, plat::Folding folding)
        : m_t(totals), m_perWarehouse(scope == Scope::PerWarehouse)
    {
        *m_t = {};
        m_t->m_folding = folding;
        // Warehouses to count, folded -> their spelling.
        for (const QString& w : warehouses)
            if (!m_wanted.contains(fold(w)))
                m_wanted.insert(fold(w), w);
        m_t->m_all = !m_perWarehouse;
        if (!m_perWarehouse)
            m_t->m_stores.resize(1);
        // What each movement's sum adds: its column, and the factor it is taken with.
        for (const Move& m : moves()) {
            const int ci = columnIndex(m.column);
            m_steps << std::pair{ci, m.sign * columns()[ci].sign};
        }
    }

    void add(qsizetype si, const Statement& st, const Fetched& f)
    {
        // Warehouses by the spelling the lines give (a handful): their number
        // among the folded warehouses, -1 when not counted.
        TextIndex& storeTexts = m_t->m_storeTexts;
        QList<int>& storeIds = m_t->m_storeIds;
        QHash<QString, int>& foldedStores = m_t->m_foldedStores;
        QList<Totals::Store>& stores = m_t->m_stores;
        QList<Row>& rows = m_t->rows;
        // The statements of SQLite hand each warehouse's goods over in one
        // order: a goods is looked for where the previous statement had its
        // next one before it is looked up.
        for (Totals::Store& w : stores)
            w.cursor = 0;
        QString lastStore;
        int storeId = m_perWarehouse ? -1 : 0;
        bool haveStore = !m_perWarehouse;
        const int n = f.sums;
        for (qsizetype at = 0; at < f.size(); ++at) {
            if (m_perWarehouse) {
                const QString& store = f.stores[at];
                if (!haveStore || store != lastStore) {
                    const int spelled = storeTexts.add(store);
                    if (spelled == storeIds.size()) {
                        const QString fs = fold(store);
                        int id = -1;
                        if (m_wanted.isEmpty() || m_wanted.contains(fs)) {
                            auto it = foldedStores.constFind(fs);
                            if (it == foldedStores.cend()) {
                                it = foldedStores.insert(fs, int(stores.size()));
                                stores.append(Totals::Store());
                                stores.last().name = m_wanted.isEmpty() ? store : m_wanted.value(fs);
                            }
                            id = it.value();
                        }
                        storeIds << id;
                    }
                    lastStore = store;
                    storeId = storeIds[spelled];
                    haveStore = true;
                }
                if (storeId < 0)
                    continue;
            }
            // A group no movement takes (lines of another sub-kind) makes no row.
            const char* present = f.present.constData() + at * n;
            const double* values = f.values.constData() + at * n;
            bool any = false;
            for (int i = 0; i < n; ++i)
                any = any || present[i];
            if (!any)
                continue;
            const QString& code = f.codes[at];
            Totals::Store& w = stores[storeId];
            // The first statement finds each goods of a warehouse once.
            int r = si > 0 ? m_t->near(w, code) : -1;
            if (r < 0) {
                const QString fc = fold(code);
                const int pos = w.goods.add(fc);
                if (pos == w.order.size()) {
                    Row row;
                    row.code = code;
                    row.folded = fc;
                    row.store = w.name;
                    row.position = pos;
                    w.order.append(int(rows.size()));
                    w.hashes.append(TextIndex::hash(code));
                    rows.append(row);
                }
                r = w.order[pos];
            }
            Row& row = rows[r];
            w.cursor = row.position + 1;
            for (int i = 0; i < n; ++i) {
                if (!present[i])
                    continue;
                const auto [column, factor] = m_steps[st.moves[i]];
                row.total[column] += factor * values[i];
                row.has[column] = true;
            }
        }
    }

    void finish()
    {
        for (Totals::Store& w : m_t->m_stores)
            w.cursor = 0;
        for (Row& r : m_t->rows)
            net(r);
    }

private:
    // A code or warehouse as the database tells them apart.
    QString fold(const QString& text) const { return plat::foldCase(text, m_t->m_folding); }

    Totals* m_t;
    bool m_perWarehouse;
    QHash<QString, QString> m_wanted;
    QList<std::pair<int, double>> m_steps;
};

bool aggregate(plat::Db& db, Scope scope, const QStringList& warehouses, Totals* totals, QString* error, const Reading& reading)
{
    // Without movements every stock would sum to zero: a rebuild on them
    // would wipe the running stock.
    if (moves().isEmpty()) {
        *error = noMovesText();
        db.setError(*error);
        *totals = {};
        return false;
    }
    // Codes and warehouses are told apart as the database compares them.
    plat::Folding folding = plat::Folding::EveryLetter;
    if (!plat::foldingOf(db, &folding)) {
        *error = db.lastError();
        *totals = {};
        return false;
    }
    Merge merge(totals, scope, warehouses, folding);
    const bool perWarehouse = scope == Scope::PerWarehouse;
    const bool oneWarehouse = perWarehouse && warehouses.size() == 1;
    const QList<Statement> list = statements(db, scope, oneWarehouse, oneWarehouse ? warehouses.first() : QString());
    const auto failed = [&](const QString& message) {
        *error = message;
        db.setError(message);
        *totals = {};
        return false;
    };
    if (reading.parallel && db.backend() == plat::Backend::Sqlite && list.size() > 1) {
        Readers readers(db.settings(), db.connectionName(), list, perWarehouse);
        readers.waitForSnapshots();
        if (reading.snapshotsTaken)
            reading.snapshotsTaken();
        // Each statement's rows put in as soon as they are there, in order.
        for (qsizetype si = 0; si < list.size(); ++si) {
            const Fetched* rows = nullptr;
            QString message;
            if (!readers.rows(si, &rows, &message))
                return failed(message);
            merge.add(si, list[si], *rows);
        }
        merge.finish();
        return true;
    }
    for (qsizetype si = 0; si < list.size(); ++si) {
        Fetched rows;
        QString message;
        if (!fetch(db.handle(), list[si], perWarehouse, &rows, &message))
            return failed(message);
        merge.add(si, list[si], rows);
    }
    merge.finish();
    return true;
}

}  // namespace stock_moves
