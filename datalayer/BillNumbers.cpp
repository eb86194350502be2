#include "BillNumbers.h"

#include "BillParas.h"
#include "Lookups.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"

#include <QList>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

namespace {

// A whole number of at most 18 digits (so that +1 stays in 64 bits).
bool wholeNumber(const QString& text, qint64* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *value = t.toLongLong();
    return true;
}

QString padded(qint64 serial, int digits)
{
    return QString::number(serial).rightJustified(digits, QLatin1Char('0'));
}

// The rows of one kind whose number begins with `head`, compared as a prefix
// (a "%" or "_" in a customer code is an ordinary character): a range in
// byte order, which the fbillno index serves (on PostgreSQL the ~>=~ and ~<~
// operators with their own index, since text there sorts by the collation,
// where a range is no prefix), and the prefix itself.
struct Search {
    QString where;
    Binds binds;
};

// `below`, when given, ends the range there instead of after every number
// that begins with the head.
Search searchOf(const BillKindDef& k, const QString& head, Dialect d, const QString& below = QString())
{
    Search s;
    // The kind's condition is our own text with the ftype written out: the
    // partial index "FInterID where ftype = n" serves only a literal n.
    QStringList parts{k.condition()};
    if (!head.isEmpty() || !below.isEmpty()) {
        // A head is read from the index of number, kind and id: the unary
        // "+" keeps the planner off the indexes that lead with the kind
        // (kind and day, kind alone), which would read every bill of the kind.
        static const QRegularExpression column(QStringLiteral("^\\s*([A-Za-z_]\\w*)\\s*="));
        parts[0].replace(column, QStringLiteral("+\\1 ="));
        parts << (d == Dialect::SQLite ? QStringLiteral("fbillno >= :head_lo AND fbillno < :head_hi")
                                       : QStringLiteral("fbillno ~>=~ :head_lo AND fbillno ~<~ :head_hi"));
        // An empty head binds as the empty text, not as NULL.
        s.binds.insert(QStringLiteral("head_lo"), head.isEmpty() ? QStringLiteral("") : head);
        s.binds.insert(QStringLiteral("head_hi"), below.isEmpty() ? head + QString::fromUcs4(U"\U0010FFFF", 1) : below);
        if (!head.isEmpty()) {
            parts << QStringLiteral("substr(fbillno, 1, :head_len) = :head");
            s.binds.insert(QStringLiteral("head_len"), int(head.size()));
            s.binds.insert(QStringLiteral("head"), head);
        }
    }
    s.where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return s;
}

// The kind's table has an index of the kind's ids alone ("index FInterID
// where ftype = 1").
bool hasOwnIdIndex(const BillKindDef& k)
{
    const TableDef* t = schema::table(k.table);
    if (!t)
        return false;
    const auto bare = [](QString s) { return s.remove(QLatin1Char(' ')).toLower(); };
    for (const QStringList& index : t->indexes) {
        if (index.size() == 2 && index[0].compare(k.idField, Qt::CaseInsensitive) == 0
            && bare(index[1]) == QStringLiteral("where") + bare(k.condition()))
            return true;
    }
    return false;
}

// The number of the latest bill (largest id) of the kind whose number begins
// with head; nullopt when there is none.
std::optional<QString> latestNumber(const BillKindDef& k, const QString& head)
{
    const QSqlDatabase db = sql::defaultDb();
    const QString& table = k.table;
    const QString& id = k.idField;

    // Usually the latest bill of the kind already has the head: one step
    // back along the id index answers. On SQLite a kind with an index of its
    // own ids is asked for its latest id alone first, which that index
    // answers by itself: asked for the number at once, the planner prefers
    // reading every row of the kind from the covering number index and
    // sorting them (tens of milliseconds of every save on a million lines).
    Search kindOnly = searchOf(k, QString(), sql::dialectOf(db));
    const QString latestOfKind =
        sql::dialectOf(db) == Dialect::SQLite && hasOwnIdIndex(k)
            ? QStringLiteral("SELECT fbillno FROM %1%2 AND %3 = (SELECT %3 FROM %1%2 ORDER BY %3 DESC LIMIT 1) LIMIT 1")
            : QStringLiteral("SELECT fbillno FROM %1%2 ORDER BY %3 DESC LIMIT 1");
    QSqlQuery q = sql::exec(db, latestOfKind.arg(table, kindOnly.where, id), kindOnly.binds);
    if (!q.next())
        return std::nullopt;
    const QString latest = q.value(0).toString();
    if (head.isEmpty() || latest.startsWith(head))
        return latest;

    // The head's own entries answer: the index of number, kind and id holds
    // all three, so its range is read without visiting the table. The bill
    // with the head's largest number is nearly always its latest too: its id
    // is found at the range's end, and only the entries with a larger id are
    // then taken from the range, which the index compares without handing
    // them on (a month of bills is tens of thousands of lines; summing them
    // all cost PostgreSQL several milliseconds). A smaller number typed into
    // a later bill is still found there. "+ 0" keeps the planner from taking
    // MAX along the id index instead, back through every newer bill of the
    // kind until one has the head (for a customer's head or an earlier
    // month, nearly the whole table).
    const Dialect dialect = sql::dialectOf(db);
    const Search s = searchOf(k, head, dialect);
    QSqlQuery top = sql::exec(
        db,
        QStringLiteral("SELECT %1, fbillno FROM %2%3 ORDER BY fbillno %4 LIMIT 1")
            .arg(id, table, s.where, dialect == Dialect::SQLite ? QStringLiteral("DESC") : QStringLiteral("USING ~>~")),
        s.binds);
    if (!top.next())
        return std::nullopt;
    const QVariant topId = top.value(0);
    const QString topNumber = top.value(1).toString();
    Binds b = s.binds;
    b.insert(QStringLiteral("top_id"), topId);
    // The bound is written so that only the number index can serve it: on
    // SQLite with a unary "+", read off the index entries; on PostgreSQL as
    // the pair (kind, id), the index's own columns after the number, which
    // the index compares itself (the id's own index would read the table).
    // A kind without a column of its own compares in the scan.
    QString above = QStringLiteral("+%1 > :top_id").arg(id);
    if (dialect == Dialect::PostgreSQL) {
        static const QRegularExpression kindColumn(QStringLiteral("^\\s*([A-Za-z_]\\w*)\\s*=\\s*(\\d+)\\s*$"));
        const QRegularExpressionMatch m = kindColumn.match(k.condition());
        if (m.hasMatch()) {
            above = QStringLiteral("(%1, %2) > (:top_kind, :top_id)").arg(m.captured(1), id);
            b.insert(QStringLiteral("top_kind"), m.captured(2).toInt());
        } else {
            above = QStringLiteral("%1 + 0 > :top_id").arg(id);
        }
    }
    const QVariant maxId = sql::scalar(
        db, QStringLiteral("SELECT MAX(%1 + 0) FROM %2%3 AND %4").arg(id, table, s.where, above), b);
    if (maxId.isNull())
        return topNumber;
    b.insert(QStringLiteral("latest_id"), maxId);
    return sql::scalar(
               db, QStringLiteral("SELECT fbillno FROM %1%2 AND %3 = :latest_id LIMIT 1").arg(table, s.where, id), b)
        .toString();
}

// The largest whole-number serial among the bills of the kind and head, or
// -1: the way on when the latest bill's tail is not a number.
qint64 largestSerial(const BillKindDef& k, const QString& head)
{
    const QSqlDatabase db = sql::defaultDb();
    // Only numbers whose tail is empty or begins below ":" in byte order (a
    // digit, a blank or a sign) can have a whole-number tail: the number
    // index reads that range alone, not every number of the kind (numbers of
    // another style, "CC-0001", are all passed over without being read). A
    // tail that begins with a blank beyond ASCII (a full-width space) is no
    // longer trimmed into a serial.
    const Search s = searchOf(k, head, sql::dialectOf(db), head + QLatin1Char(':'));
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT DISTINCT fbillno FROM %1%2").arg(k.table, s.where), s.binds);
    qint64 best = -1;
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (!n.startsWith(head))
            continue;
        qint64 v = 0;
        const QString tail = n.mid(head.size());
        if (tail.isEmpty())
            v = 0;
        else if (!wholeNumber(tail, &v))
            continue;
        best = qMax(best, v);
    }
    return best;
}

int intParameter(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The part of a new number before its serial, by the numbering style.
struct NumberHead {
    QString head;
    bool searchByHead = false; // the latest number is sought among those of this head
    QString whole;             // a style with no serial: the number itself
};

NumberHead numberHead(int style, const QString& prefix, const QString& callerHead, const QDateTime& now)
{
    const QString yyyy = now.toString(QStringLiteral("yyyy"));
    const QString mm = now.toString(QStringLiteral("MM"));
    const QString dd = now.toString(QStringLiteral("dd"));
    const QString hms = now.toString(QStringLiteral("HHmmss"));
    switch (style) {
    case 2:
        return {yyyy + mm, true, {}};
    case 3:
        return {yyyy + mm + dd, true, {}};
    case 4:
        return {prefix, false, {}};
    case 5:
        return {prefix + yyyy + mm, true, {}};
    case 6:
        return {prefix + yyyy + mm + dd, true, {}};
    case 7:
        return {{}, false, yyyy + mm + dd + hms};
    case 8:
        return {{}, false, prefix + yyyy + mm + dd + hms};
    case 9:
        return {callerHead + QLatin1Char('-') + yyyy, true, {}};
    case 10:
        return {callerHead + QLatin1Char('-') + yyyy + mm, true, {}};
    default: // 1 and unknown styles: the serial alone
        return {};
    }
}

// The number after the latest of the kind (and head); none when the kind
// has no number yet, or none whose tail is a serial.
std::optional<QString> numberAfterLatest(const BillKindDef& kind, const NumberHead& h, int digits)
{
    const std::optional<QString> latest = latestNumber(kind, h.searchByHead ? h.head : QString());
    if (!latest)
        return std::nullopt;
    // The tail after the head's length, whatever the latest number begins with.
    QString tail = latest->mid(h.head.size()).trimmed();
    if (tail.isEmpty())
        tail = QStringLiteral("0");
    qint64 serial = 0;
    if (wholeNumber(tail, &serial))
        return h.head + padded(serial + 1, digits);
    // A hand-typed number must not stop numbering: go on from the
    // largest whole-number serial of this head.
    const qint64 largest = largestSerial(kind, h.head);
    if (largest >= 0)
        return h.head + padded(largest + 1, digits);
    return std::nullopt;
}

// The serial of a head's first number: BEGINBILLNO when it is above 1.
qint64 firstSerial()
{
    qint64 begin = 0;
    if (wholeNumber(SysParas.BEGINBILLNO, &begin) && begin > 1)
        return begin;
    return 1;
}

} // namespace

QString GetNewBillNo(qint32 billKind, const QString& callerPrefix)
{
    return GetNewBillNo(billKind, callerPrefix, QDateTime::currentDateTime());
}

QString GetNewBillNo(qint32 billKind, const QString& callerPrefix, const QDateTime& now)
{
    const BillKindDef* kind = ::billKind(billKind);
    if (!kind)
        throw DbError(QStringLiteral("未知的单据类型：%1").arg(billKind), QString());

    const QString prefix = GetFieldValue(QStringLiteral("cqStockBillType"), QStringLiteral("FPrefix"),
                                         QStringLiteral("WHERE FTypeID = :kind"), {{QStringLiteral("kind"), billKind}});
    const QString trimmedCaller = callerPrefix.trimmed();
    const QString callerHead = trimmedCaller.isEmpty() ? QStringLiteral("!!") + prefix : trimmedCaller;

    // A parameter that is not a number falls back to the settings window's
    // starting values (style 1, seven digits) rather than stopping every bill.
    const int style = intParameter(SysParas.BILLNOSTYLE, 1);
    const int digits = qBound(0, intParameter(SysParas.BILLNODECIMAL, 7), 19);

    const NumberHead h = numberHead(style, prefix, callerHead, now);
    if (!h.whole.isEmpty())
        return h.whole;
    if (const std::optional<QString> next = numberAfterLatest(*kind, h, digits))
        return *next;
    return h.head + padded(firstSerial(), digits);
}

QString NextSerial(const QString& no)
{
    qsizetype start = no.size();
    while (start > 0 && no[start - 1].isDigit() && no[start - 1] < QLatin1Char(0x80))
        --start;
    const QString digits = no.mid(start);
    if (digits.isEmpty() || digits.size() > 18)
        return QString();
    const QString next = QString::number(digits.toLongLong() + 1);
    return no.left(start) + next.rightJustified(digits.size(), QLatin1Char('0'));
}

QString PassNumbersOfOtherKinds(qint32 billKind, const QString& no, bool passOwn)
{
    const BillKindDef* kind = ::billKind(billKind);
    if (!kind || kind->condition().isEmpty())
        return no;
    // The kind's condition and table are our own texts, never input.
    const QString held = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fbillno = :no").arg(kind->table);
    const QString ownHeld = held + QStringLiteral(" AND ") + kind->condition();
    const auto passed = [&](const QString& n) {
        const Binds b{{QStringLiteral("no"), n}};
        return sql::scalar(held, b).toInt() > 0 && (passOwn || sql::scalar(ownHeld, b).toInt() == 0);
    };
    constexpr int kMaxNumbersPassed = 10000;
    QString n = no;
    for (int skipped = 0; skipped < kMaxNumbersPassed && passed(n); ++skipped) {
        const QString next = NextSerial(n);
        if (next.isEmpty())
            break;
        n = next;
    }
    return n;
}
