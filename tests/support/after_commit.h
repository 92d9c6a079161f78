#pragma once
// A save through a window whose commit goes through while the work after it
// (reading the record back) fails.  The failures a test can make on its
// engine: on the server the session ended right after the commit, or every
// read of the table finding the disk full; on SQLite a read failing for a
// fault of the database.  Header only: the tests that use it link Widgets.

#include "testdb.h"
#include "window_events.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QtTest>
#include <memory>
#include <utility>

namespace aftercommit {

// The failures of the engine under test, each with the cause the program
// names for it.
inline QList<std::pair<QString, QString>> failures()
{
    if (TestDb::backend() == plat::Backend::Postgres)
        return {{QStringLiteral("session ended"), plat::lostText()}, {QStringLiteral("disk full"), QStringLiteral("磁盘空间不足")}};
    return {{QStringLiteral("database fault"), QStringLiteral("数据库出错")}};
}

// The box of a record stored (`named` as the box names it) and not read
// back, for `cause`.
inline QString storedBut(const QString& named, const QString& cause)
{
    return QStringLiteral("%1已存盘,但存盘后重新读出时出错: %2").arg(named, cause);
}

// The real message boxes, each answered by Enter and kept, from its making;
// the failure made right after the commit of the next save clicked.
class Save {
public:
    // `table`: the table the window stores into; `failure` one of failures().
    Save(TestDb& t, const QString& table, const QString& failure)
        : m_t(t), m_table(table), m_sessionEnds(failure == u"session ended"), m_other(t.secondConnection())
    {
    }
    bool ok() const { return bool(m_other); }

    // Clicks `button` with the failure made once its commit went through;
    // false when the failure could not be made.
    bool click(QPushButton* button)
    {
        m_real.arm([this] { return m_sessionEnds ? endSessionOnServer(m_t) : readsFail(m_t, m_table); });
        QTest::mouseClick(button, Qt::LeftButton);
        return m_real.ran();
    }
    // The reads work again (a lost connection is made again by itself).
    bool readsAgain()
    {
        if (m_sessionEnds)
            return true;
        m_readsAgain = ::readsAgain(m_t, m_table);
        return m_readsAgain;
    }
    // The rows stored in the table, counted from a connection of its own
    // (the window's may have lost its session); -1 when the count failed.
    int stored()
    {
        const QString table = m_sessionEnds || m_readsAgain ? m_table : QStringLiteral("tst_read_kept");
        QVariant n;
        return m_other->scalar(QStringLiteral("select count(*) from %1").arg(table), {}, &n) ? n.toInt() : -1;
    }
    const QStringList& texts() const { return m_boxes.texts(); }

private:
    TestDb& m_t;
    QString m_table;
    bool m_sessionEnds;
    bool m_readsAgain = false;
    std::unique_ptr<plat::Db> m_other;
    RealBoxesAfterCommit m_real;
    EveryBoxAnswered m_boxes;
};

}  // namespace aftercommit
