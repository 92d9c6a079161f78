// Bill numbers and master codes.
#include "core/grobals.h"

#include <algorithm>

#include <QRegularExpression>

namespace {

// Splits a number into what stands before its sequence and the sequence.
// A number that ends in the date and the sequence (ten digits or more) has
// its sequence after the six date digits, so it may grow past 9999; a
// shorter number has its last four characters as sequence.
bool splitSequence(const QString& number, QString* head, QString* sequence)
{
    int start = int(number.size());
    // isDigit() also accepts digits of other scripts, so the code limit keeps the count to 0-9.
    while (start > 0 && number[start - 1].isDigit() && number[start - 1].unicode() < 128)
        --start;
    const int digits = int(number.size()) - start;
    int cut;
    // "AB-2403150012" ends in ten digits from position 3, so the cut is at 9: head "AB-240315",
    // sequence "0012". "X0012" has only four and is cut before its last four characters.
    if (digits >= 10)
        cut = start + 6;
    else
        cut = qMax(0, int(number.size()) - 4);
    *head = number.left(cut);
    *sequence = number.mid(cut);
    if (sequence->isEmpty())
        return false;
    // A short number may have letters among its last four characters, as in "AB12"; it has no
    // sequence to count on.
    for (QChar c : *sequence)
        if (!c.isDigit() || c.unicode() >= 128)
            return false;
    return true;
}

QString yymmdd(const QDate& date)
{
    // Each part is padded to two digits, so 5 March 2024 gives "240305". splitSequence() relies on
    // the date taking exactly six places.
    return QStringLiteral("%1%2%3")
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The numeric tail of a code after a fixed head, or -1.
qint64 tailNumber(const QString& code, int from)
{
    const QString tail = code.mid(from);
    // Twelve digits fit well into 64 bits. The -1 for an unusable tail loses against the 0 at
    // which the callers start their maximum.
    if (tail.isEmpty() || tail.size() > 12)
        return -1;
    for (QChar c : tail)
        if (!c.isDigit() || c.unicode() >= 128)
            return -1;
    return tail.toLongLong();
}

}  // namespace

// Six date digits and four sequence digits make the ten that splitSequence() needs to find the
// date.
QString TgrobalsForm::cac_codefirst1(const QDate& date) { return yymmdd(date) + QStringLiteral("0001"); }

QString TgrobalsForm::cac_codefirst(const QString& department, const QDate& date)
{
    const Lookup l = seek11(QStringLiteral("department"), QStringLiteral("department"), department);
    // An empty result means the lookup failed; a department without a short code still gets a
    // plain number below.
    if (l.failed())
        return {};
    const QString shortCode = l.text(QStringLiteral("short")).trimmed();
    if (shortCode.isEmpty())
        return cac_codefirst1(date);
    // The dash ends the digit run. Without it, short code "A1" would give "A12403050001", whose
    // eleven digits would be cut one place too early.
    return shortCode.toUpper() + u'-' + cac_codefirst1(date);
}

QString TgrobalsForm::codenext(const QString& number)
{
    if (number.isEmpty())
        return {};
    QString head, sequence;
    if (!splitSequence(number, &head, &sequence))
        return {};
    const qint64 next = sequence.toLongLong() + 1;
    // Four is the least width, not a limit: "2403150009" becomes "2403150010", and "2403159999"
    // becomes "24031510000".
    return head + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

namespace {

// A number taken apart without copying it: what stands before its sequence
// (the whole number when the sequence is not a number) and the sequence.
struct NumberKey {
    // Points into the caller's string, which must outlive the key.
    QStringView head;
    qint64 sequence = -1;
};

NumberKey numberKey(QStringView number)
{
    // As splitSequence() cuts it.
    qsizetype start = number.size();
    while (start > 0 && number[start - 1].isDigit() && number[start - 1].unicode() < 128)
        --start;
    const qsizetype cut = number.size() - start >= 10 ? start + 6 : qMax<qsizetype>(0, number.size() - 4);
    const QStringView sequence = number.mid(cut);
    NumberKey k{number, -1};
    // The limit keeps the value below from overflowing; longer sequences are ordered as plain text
    // through the whole-number head.
    if (sequence.isEmpty() || sequence.size() > 12)
        return k;
    qint64 value = 0;
    for (QChar c : sequence) {
        if (!c.isDigit() || c.unicode() >= 128)
            return k;
        value = value * 10 + (c.unicode() - u'0');
    }
    return {number.left(cut), value};
}

}  // namespace

namespace {

bool keyBefore(const NumberKey& ka, QStringView a, const NumberKey& kb, QStringView b)
{
    // Heads are compared without regard to case, then sequences by value, so "24031510000" comes
    // after "2403159999", which a text comparison would reverse.
    if (const int c = ka.head.compare(kb.head, Qt::CaseInsensitive))
        return c < 0;
    if (ka.sequence != kb.sequence)
        return ka.sequence < kb.sequence;
    // Equal sequences can be written differently, as 0012 and 00012 after the same date; the text
    // then decides.
    if (const int c = a.compare(b, Qt::CaseInsensitive))
        return c < 0;
    // Numbers that differ only in case still get a fixed order, so only identical ones count as
    // equal.
    return a < b;
}

}  // namespace

bool TgrobalsForm::numberBefore(const QString& a, const QString& b) { return keyBefore(numberKey(a), a, numberKey(b), b); }

QList<int> TgrobalsForm::numberOrder(const QStringList& numbers)
{
    // Each number is taken apart once, not at every comparison.
    QList<NumberKey> keys;
    keys.reserve(numbers.size());
    // The keys view the strings in numbers, which stays unchanged until the sort is done.
    for (const QString& n : numbers)
        keys.append(numberKey(n));
    QList<int> order(numbers.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions, not strings: "2403150002", "2403150001" gives 1, 0. Identical numbers keep
    // their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return keyBefore(keys[x], numbers[x], keys[y], numbers[y]); });
    return order;
}

bool TgrobalsForm::codenext_table(const QString& headerTable, const QString& department, const QDate& date, QString* code,
                                  const QString& subKindColumn, const QString& subKind, const QString& dateColumn)
{
    QString t;
    QStringList c;
    QStringList asked{dateColumn.isEmpty() ? QStringLiteral("date1") : dateColumn};
    if (!subKindColumn.isEmpty())
        asked << subKindColumn;
    if (!names(headerTable, asked, &t, &c))
        return false;
    // Taking the date column out leaves the sub-kind column, if asked for, as the first of c.
    const QString day = c.takeFirst();
    QString where = QStringLiteral("(%1=?) and (department=?)").arg(day);
    QVariantList binds = {date, department};
    if (!subKindColumn.isEmpty()) {
        where += QStringLiteral(" and (%1=?)").arg(c.first());
        binds << subKind;
    }
    QList<QSqlRecord> rows;
    if (!db().select(QStringLiteral("select code from %1 where %2").arg(t, where), binds, &rows))
        return fail(headerTable, db().lastError());
    // The numeric greatest sequence, whatever the text order says; numbers
    // whose sequence is not a number are passed over.
    QString best;
    qint64 bestSequence = -1;
    for (const QSqlRecord& r : rows) {
        const QString number = r.value(0).toString();
        QString head, sequence;
        if (!splitSequence(number, &head, &sequence) || sequence.size() > 12)
            continue;
        const qint64 s = sequence.toLongLong();
        if (s > bestSequence) {
            bestSequence = s;
            best = number;
        }
    }
    // With no usable number for that day and department, *code is left as it was and the result is
    // still true, so the caller must set a first number beforehand.
    if (!best.isEmpty())
        *code = codenext(best);
    return true;
}

QString TgrobalsForm::codenext_gxfdm(const QString& table)
{
    const Lookup first = seek11(table, QStringLiteral("code"), QStringLiteral("C00001"));
    if (first.failed())
        return {};
    // The first code is given whenever it is free, even if higher codes exist.
    if (!first)
        return QStringLiteral("C00001");
    QString t;
    QStringList c;
    if (!names(table, {}, &t, &c))
        return {};
    QList<QSqlRecord> rows;
    if (!db().select(QStringLiteral("select code from %1 where code like ? escape '\\'").arg(t), {QStringLiteral("C%")}, &rows)) {
        fail(table, db().lastError());
        return {};
    }
    qint64 greatest = 0;
    for (const QSqlRecord& r : rows) {
        const QString code = r.value(0).toString();
        // Only codes of "C" and five characters count; a longer one such as "C123456" does not
        // push the sequence up.
        if (code.size() != 6)
            continue;
        greatest = qMax(greatest, tailNumber(code, 1));
    }
    const qint64 next = greatest + 1;
    // A sixth digit would break the fixed length, so a used-up range gives an empty string.
    if (next > 99999)
        return {};
    return QStringLiteral("C%1").arg(next, 5, 10, QLatin1Char('0'));
}

QString TgrobalsForm::codenext_wzdm(const QString& prefixIn)
{
    const QString prefix = prefixIn.isEmpty() ? QStringLiteral("C") : prefixIn;
    const Lookup first = seek11(QStringLiteral("wzdm"), QStringLiteral("code"), prefix + QStringLiteral("-00001"));
    if (first.failed())
        return {};
    if (!first)
        return prefix + QStringLiteral("-00001");
    // Only codes of this prefix: they start with the prefix and "-".
    QList<QSqlRecord> rows;
    // The prefix is escaped so that a % or _ in it is not taken as a wildcard.
    if (!db().select(QStringLiteral("select code from wzdm where code like ? escape '\\'"),
                     {plat::likeEscape(prefix) + QStringLiteral("-%")}, &rows)) {
        fail(QStringLiteral("wzdm"), db().lastError());
        return {};
    }
    qint64 greatest = 0;
    // Skips the prefix and its dash: with "AB", the tail of "AB-00041" starts at 3 and the next
    // code is "AB-00042". A code such as "AB-X-00007" also matches the pattern, but its tail is no
    // number and is ignored.
    const int from = int(prefix.size()) + 1;
    for (const QSqlRecord& r : rows)
        greatest = qMax(greatest, tailNumber(r.value(0).toString(), from));
    const qint64 next = greatest + 1;
    if (next > 99999)
        return {};
    return prefix.toUpper() + QStringLiteral("-%1").arg(next, 5, 10, QLatin1Char('0'));
}
