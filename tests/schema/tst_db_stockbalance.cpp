// The stock balance the database keeps per item: after any mix of writes to
// the stock lines it holds exactly what grouping the lines gives, and the
// upgrade makes and fills it once for an older database.

#include "DatabaseUpgrade.h"
#include "StockBalance.h"
#include "TestDb.h"
#include "uniData.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <QtTest>

namespace {

const QString kVoid = QStringLiteral("已作废");

struct Item {
    QList<double> sums;
    qint64 lines = 0;
};
using Items = QMap<QString, Item>;

// Items keyed by their key texts, read by `statement` (keys, sums, count).
Items read(const QString& statement)
{
    const int keys = int(stockbalance::KeyColumns().size());
    const int sums = int(stockbalance::SumColumns().size());
    Items out;
    QSqlQuery q = sql::exec(statement);
    while (q.next()) {
        QStringList key;
        for (int i = 0; i < keys; ++i)
            key << q.value(i).toString();
        Item it;
        for (int i = 0; i < sums; ++i)
            it.sums << q.value(keys + i).toDouble();
        it.lines = q.value(keys + sums).toLongLong();
        out.insert(key.join(QLatin1Char('|')), it);
    }
    return out;
}

// The lines grouped as items: letter case and outer blanks aside, NULL and
// the empty text one blank, void lines left out.
Items fromLines()
{
    QStringList keys, sums;
    for (const QString& t : stockbalance::TextColumns())
        keys << QStringLiteral("UPPER(TRIM(COALESCE(%1, '')))").arg(t);
    for (const QString& s : stockbalance::SumColumns())
        sums << QStringLiteral("SUM(%1)").arg(s);
    return read(
        QStringLiteral("SELECT %1, %2, COUNT(*) FROM cqstockbill WHERE FBillStatus IS NULL OR FBillStatus <> '%3' "
                       "GROUP BY %1")
            .arg(keys.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), kVoid));
}

Items fromBalance()
{
    return read(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                    .arg(stockbalance::KeyColumns().join(QStringLiteral(", ")),
                         stockbalance::SumColumns().join(QStringLiteral(", ")), stockbalance::LinesColumn(),
                         stockbalance::Table()));
}

// Every difference between the balance and the grouped lines, one a line;
// and every text a row shows that is not its item's (it must be the key
// with its letter case, no outer blanks).
QString differences()
{
    const Items want = fromLines();
    const Items have = fromBalance();
    QStringList out;
    for (const QString& t : stockbalance::TextColumns()) {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE UPPER(%2) <> %1 OR TRIM(%2) <> %2")
                                    .arg(stockbalance::KeyOf(t), t, stockbalance::Table()));
        while (q.next())
            out << QStringLiteral("%1 shows '%2' for '%3'").arg(t, q.value(1).toString(), q.value(0).toString());
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!have.contains(it.key())) {
            out << QStringLiteral("missing %1").arg(it.key());
            continue;
        }
        const Item& h = have[it.key()];
        if (h.lines != it->lines)
            out << QStringLiteral("%1: %2 lines, not %3").arg(it.key()).arg(h.lines).arg(it->lines);
        for (int i = 0; i < it->sums.size(); ++i) {
            if (qAbs(h.sums[i] - it->sums[i]) > 1e-9)
                out << QStringLiteral("%1 %2: %3, not %4")
                           .arg(it.key(), stockbalance::SumColumns()[i])
                           .arg(h.sums[i], 0, 'g', 17)
                           .arg(it->sums[i], 0, 'g', 17);
        }
    }
    for (auto it = have.cbegin(); it != have.cend(); ++it) {
        if (!want.contains(it.key()))
            out << QStringLiteral("left over %1 (%2 lines)").arg(it.key()).arg(it->lines);
    }
    return out.join(QLatin1Char('\n'));
}

// Writes random lines and changes them the ways the program does.
class Writer {
public:
    explicit Writer(quint32 seed) : m_rnd(seed) {}

    void step(QChar op)
    {
        switch (op.toLatin1()) {
        case 'i':
            insertLine();
            break;
        case 'b':
            copyBill();
            break;
        case 'x':
            byLine("DELETE FROM cqstockbill WHERE FInterID = :id AND FEntryID = :e");
            break;
        case 'X':
            byBill("DELETE FROM cqstockbill WHERE FInterID = :id", {});
            break;
        case 'v':
            byBill("UPDATE cqstockbill SET FBillStatus = :s WHERE FInterID = :id", {{"s", kVoid}});
            break;
        case 'u':
            byBill("UPDATE cqstockbill SET FBillStatus = :s WHERE FInterID = :id", {{"s", pick(kStates)}});
            break;
        case 'k':
            changeKey();
            break;
        case 'q':
            changeSums();
            break;
        case 'a':
            changeAll();
            break;
        case 'm':
            byBill("UPDATE cqstockbill SET fmemo = 'x', fprice = 3 WHERE FInterID = :id", {});
            break;
        case 'c':
            clearUpTo();
            break;
        default:
            QFAIL("unknown step");
        }
    }

private:
    // Texts of one item in other letter case or with outer blanks among them.
    inline static const QVariantList kModels{"BV",   "bv", "BVR", " Bv ",
                                             "bvr ", "",   " ",   QVariant(QMetaType(QMetaType::QString))};
    inline static const QVariantList kSpecs{"2.5", "1.5", "2.5 ", "", QVariant(QMetaType(QMetaType::QString))};
    inline static const QVariantList kStores{"成品仓库", "成品仓库2", " 成品仓库", "",
                                             QVariant(QMetaType(QMetaType::QString))};
    inline static const QVariantList kSmall{"红", " 红", "", "  ", QVariant(QMetaType(QMetaType::QString))};
    inline static const QVariantList kStates{"未审核", "已审核", "", QVariant(QMetaType(QMetaType::QString)), "已作废"};

    QVariant pick(const QVariantList& from) { return from[int(m_rnd.bounded(int(from.size())))]; }

    // A figure of two decimals, now and then none at all.
    QVariant figure()
    {
        if (m_rnd.bounded(5) == 0)
            return QVariant(QMetaType(QMetaType::Double));
        return (int(m_rnd.bounded(2001)) - 1000) / 100.0;
    }

    Binds keyValues()
    {
        return {{"fname", pick({"电线", QVariant(QMetaType(QMetaType::QString))})},
                {"fxinghao", pick(kModels)},
                {"fguige", pick(kSpecs)},
                {"funit", pick({"米", "卷"})},
                {"fbatchno", pick(kSmall)},
                {"fstock", pick(kStores)},
                {"FStockPlace", pick(kSmall)},
                {"fcolor", pick(kSmall)},
                {"fpack", pick(kSmall)}};
    }

    Binds sumValues()
    {
        Binds b{{"fqty", figure()}, {"FJIANQTY", figure()}};
        for (int i = 1; i <= 10; ++i)
            b.insert(QStringLiteral("FCQTY%1").arg(i),
                     m_rnd.bounded(3) == 0 ? figure() : QVariant(QMetaType(QMetaType::Double)));
        return b;
    }

    void insertLine()
    {
        Binds b = keyValues();
        const Binds s = sumValues();
        for (auto it = s.begin(); it != s.end(); ++it)
            b.insert(it.key(), it.value());
        b.insert("FBillStatus", pick(kStates));
        b.insert("FDate", QDate(2024, 1, 1).addDays(int(m_rnd.bounded(60))));
        ++m_entry;
        if (m_entry > 1 + int(m_rnd.bounded(4))) {
            ++m_bill;
            m_entry = 1;
        }
        b.insert("FInterID", m_bill);
        b.insert("FEntryID", m_entry);
        QStringList cols, params;
        for (auto it = b.begin(); it != b.end(); ++it) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
        }
        sql::exec(QStringLiteral("INSERT INTO cqstockbill (ftype, %1) VALUES (1, %2)")
                      .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                  b);
    }

    // Many lines in one statement, as the automatic stock rows are written.
    void copyBill()
    {
        const QVariant from = randomBill();
        if (!from.isValid())
            return;
        m_bill += 1;
        m_entry = 99;
        sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FDate, FBillStatus, fname, fxinghao, fguige, "
                  "funit, fbatchno, fstock, FStockPlace, fcolor, fpack, fqty, FJIANQTY, FCQTY1, FCQTY2, FCQTY10) "
                  "SELECT :to, FEntryID, 2, FDate, '已审核', fname, fxinghao, fguige, funit, fbatchno, fstock, "
                  "FStockPlace, fcolor, fpack, -fqty, -FJIANQTY, -FCQTY1, FCQTY2, FCQTY10 FROM cqstockbill "
                  "WHERE FInterID = :id",
                  {{"to", m_bill}, {"id", from}});
    }

    void changeKey()
    {
        static const QStringList columns = {"fname",  "fxinghao",    "fguige", "funit", "fbatchno",
                                            "fstock", "FStockPlace", "fcolor", "fpack"};
        const QString c = columns[int(m_rnd.bounded(int(columns.size())))];
        byLine(QStringLiteral("UPDATE cqstockbill SET %1 = :v WHERE FInterID = :id AND FEntryID = :e").arg(c),
               {{"v", keyValues().value(c)}});
    }

    void changeSums()
    {
        byLine("UPDATE cqstockbill SET fqty = :q, FCQTY3 = :c, FJIANQTY = :j WHERE FInterID = :id AND FEntryID = :e",
               {{"q", figure()}, {"c", figure()}, {"j", figure()}});
    }

    // A line moved to another item, with new sums and state, in one go.
    void changeAll()
    {
        Binds b = keyValues();
        const Binds s = sumValues();
        for (auto it = s.begin(); it != s.end(); ++it)
            b.insert(it.key(), it.value());
        b.insert("FBillStatus", pick(kStates));
        QStringList set;
        for (auto it = b.begin(); it != b.end(); ++it)
            set << QStringLiteral("%1 = :%1").arg(it.key());
        byLine(QStringLiteral("UPDATE cqstockbill SET %1 WHERE FInterID = :id AND FEntryID = :e")
                   .arg(set.join(QStringLiteral(", "))),
               b);
    }

    // Data clearing: every line up to a day.
    void clearUpTo()
    {
        sql::exec("DELETE FROM cqstockbill WHERE FDate < :d",
                  {{"d", QDate(2024, 1, 1).addDays(int(m_rnd.bounded(8)))}});
    }

    QVariant randomBill()
    {
        const QVariant n = sql::scalar("SELECT COUNT(DISTINCT FInterID) FROM cqstockbill");
        if (n.toInt() == 0)
            return {};
        return sql::scalar("SELECT FInterID FROM (SELECT DISTINCT FInterID FROM cqstockbill) b ORDER BY FInterID "
                           "LIMIT 1 OFFSET :n",
                           {{"n", int(m_rnd.bounded(n.toInt()))}});
    }

    void byBill(const char* statement, Binds b)
    {
        const QVariant id = randomBill();
        if (!id.isValid())
            return;
        b.insert("id", id);
        sql::exec(QString::fromUtf8(statement), b);
    }

    void byLine(const QString& statement, Binds b = {})
    {
        const int n = sql::scalar("SELECT COUNT(*) FROM cqstockbill").toInt();
        if (n == 0)
            return;
        QSqlQuery q = sql::exec(
            "SELECT FInterID, FEntryID FROM cqstockbill ORDER BY FInterID, FEntryID LIMIT 1 OFFSET :n",
            {{"n", int(m_rnd.bounded(n))}});
        if (!q.next())
            return;
        b.insert("id", q.value(0));
        b.insert("e", q.value(1));
        sql::exec(statement, b);
    }

    QRandomGenerator m_rnd;
    int m_bill = 1;
    int m_entry = 0;
};

// The stock of a model's item (its letter case and outer blanks aside).
double qtyOf(const QString& model)
{
    return sql::scalar(
               QStringLiteral("SELECT fqty FROM %1 WHERE kxinghao = UPPER(TRIM(:m))").arg(stockbalance::Table()),
               {{"m", model}})
        .toDouble();
}

void addLine(int id, const QString& model, double qty, const QString& state = QStringLiteral("未审核"))
{
    sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FBillStatus, fxinghao, fguige, fqty) "
              "VALUES (:id, 1, 1, :s, :m, '2.5', :q)",
              {{"id", id}, {"s", state}, {"m", model}, {"q", qty}});
}

// Stock lines in one statement: (bill, line, model, specification, quantity,
// first extra quantity, pieces, status), NULL where the text says NULL.
const char* kLineColumns = "INSERT INTO cqstockbill (FInterID, FEntryID, fxinghao, fguige, fqty, FCQTY1, "
                           "FJIANQTY, FBillStatus) VALUES ";

// The versions of the balance's rows (PostgreSQL): a row written again,
// even with the figures it had, gets a new one.
QStringList balanceVersions()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1, xmin::text FROM %2 ORDER BY %1")
                                .arg(stockbalance::KeyColumns().join(QStringLiteral(", ")), stockbalance::Table()));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(q.record().count() - 1).toString();
    return out;
}

// What an older copy of the program does on PostgreSQL each time it opens a
// database: it looks for its triggers by name and, for each one missing,
// remakes merlo_stockonhand() with its per-line body and adds the trigger;
// after any addition it fills the balance afresh. Returns the triggers added.
int olderProgramOpens()
{
    QSet<QString> present;
    QSqlQuery q = sql::exec("SELECT lower(t.tgname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                            "WHERE c.relname = 'cqstockbill' AND NOT t.tgisinternal");
    while (q.next())
        present << q.value(0).toString();
    QString function;
    int added = 0;
    for (const QString& s : stockbalance::RowTriggerStatements()) {
        if (s.trimmed().startsWith("CREATE OR REPLACE FUNCTION")) {
            function = s;
            continue;
        }
        if (present.contains(s.section(' ', 2, 2).toLower()))
            continue;
        sql::exec(function);
        sql::exec(s);
        ++added;
    }
    if (added > 0) {
        sql::exec(QStringLiteral("DELETE FROM %1").arg(stockbalance::Table()));
        sql::exec(stockbalance::FillStatement(Dialect::PostgreSQL));
    }
    return added;
}

// The stock lines' triggers that run once per row.
int perRowTriggers()
{
    return sql::scalar("SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                       "WHERE c.relname = 'cqstockbill' AND NOT t.tgisinternal AND (t.tgtype & 1) = 1")
        .toInt();
}

} // namespace

class TestStockBalance : public QObject {
    Q_OBJECT
private slots:
    void followsEveryWrite_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("mix"); // one letter a step, picked at random (see Writer::step)
        QTest::newRow("lines come and go") << 11u << 300 << "iiiixX";
        QTest::newRow("voids and un-voids") << 12u << 300 << "iiivuX";
        QTest::newRow("lines move between items") << 13u << 300 << "iiikkx";
        QTest::newRow("quantities change, now and then to none") << 14u << 300 << "iiqqx";
        QTest::newRow("bills copied in one statement") << 15u << 200 << "iibbvX";
        QTest::newRow("every kind of write") << 16u << 500 << "iiibxXvukqamc";
        QTest::newRow("every kind of write, another run") << 17u << 500 << "iiibxXvukqamc";
    }

    void followsEveryWrite()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        QFETCH(QString, mix);
        TestDb db;
        Writer w(seed);
        QRandomGenerator pick(seed * 7);
        for (int n = 1; n <= steps; ++n) {
            w.step(mix[int(pick.bounded(int(mix.size())))]);
            if (QTest::currentTestFailed())
                return;
            if (n % 100 == 0) {
                const QString diff = differences();
                QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("after %1 steps:\n%2").arg(n).arg(diff)));
            }
        }
        const QString diff = differences();
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The mix left rows to compare, not an empty table on both sides.
        QVERIFY(!fromBalance().isEmpty() || mix.contains(QLatin1Char('c')));
    }

    // Statements that write many lines at once, as saves, copies, voids and
    // data clearing do: the balance follows each as a whole.
    void followsStatementsOfManyLines_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("items");          // the balance's rows afterwards
        QTest::addColumn<bool>("writesBalance"); // false: no row of the balance is written at all
        const QString insert = QString::fromUtf8(kLineColumns);
        QTest::newRow("insert of lines of new and old items, a void and a blank among them")
            << insert
                   + "(3, 1, 'BV', '2.5', 1, 0.1, NULL, '已审核'), (3, 2, 'BV', '2.5', 2, 0.2, 1, NULL), "
                     "(3, 3, 'YJV', '4', 6, NULL, NULL, '未审核'), (3, 4, 'YJV', '4', 1, 1, 1, '已作废'), "
                     "(3, 5, NULL, NULL, 3, NULL, NULL, '')"
            << 5 << true;
        QTest::newRow("a bill copied with its figures negated")
            << "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fxinghao, fguige, fqty, FCQTY1, FJIANQTY, "
               "FBillStatus) SELECT 4, FEntryID, 2, fxinghao, fguige, -fqty, -FCQTY1, -FJIANQTY, FBillStatus "
               "FROM cqstockbill WHERE FInterID = 1"
            << 3 << true;
        QTest::newRow("delete of a bill, one of its items going with it")
            << "DELETE FROM cqstockbill WHERE FInterID = 1" << 2 << true;
        QTest::newRow("delete of every line") << "DELETE FROM cqstockbill" << 0 << true;
        QTest::newRow("delete of no line") << "DELETE FROM cqstockbill WHERE FInterID = 99" << 3 << false;
        QTest::newRow("two lines swap their models, one item emptied, two made")
            << "UPDATE cqstockbill SET fxinghao = CASE fxinghao WHEN 'BV' THEN 'BVR' ELSE 'BV' END "
               "WHERE FInterID = 1 AND FEntryID IN (1, 3)"
            << 4 << true;
        QTest::newRow("lines voided and a void line brought back at once")
            << "UPDATE cqstockbill SET FBillStatus = CASE WHEN FBillStatus = '已作废' THEN '已审核' ELSE '已作废' END "
               "WHERE FInterID = 1"
            << 2 << true;
        QTest::newRow("figures of an item's lines emptied")
            << "UPDATE cqstockbill SET fqty = NULL, FCQTY1 = NULL WHERE fxinghao = 'BV'" << 3 << true;
        QTest::newRow("every line of a bill moved to one new item")
            << "UPDATE cqstockbill SET fxinghao = 'ZR', fguige = '4' WHERE FInterID = 2" << 3 << true;
        QTest::newRow("other columns only") << "UPDATE cqstockbill SET fmemo = 'x', fprice = 2" << 3 << false;
        QTest::newRow("lines of an item in other letter case and blanks")
            << insert + "(3, 1, 'bv ', ' 2.5', 1, NULL, NULL, '已审核'), (3, 2, ' rv', ' ', 2, NULL, NULL, NULL)" << 3
            << true;
        QTest::newRow("a model retyped in other letter case and blanks: no item changes")
            << "UPDATE cqstockbill SET fxinghao = ' bv ' WHERE fxinghao = 'BV'" << 3 << false;
        QTest::newRow("lines renumbered into another bill")
            << "UPDATE cqstockbill SET FInterID = 9, FEntryID = FEntryID + 10 WHERE FInterID = 1" << 3 << false;
    }

    void followsStatementsOfManyLines()
    {
        QFETCH(QString, statement);
        QFETCH(int, items);
        QFETCH(bool, writesBalance);
        TestDb db;
        sql::exec(QString::fromUtf8(kLineColumns)
                  + "(1, 1, 'BV', '2.5', 10, 1.5, 1, '已审核'), (1, 2, 'BV', '2.5', 5.5, NULL, 2, '未审核'), "
                    "(1, 3, 'BVR', '1.5', 3, 0.3, NULL, NULL), (1, 4, 'RV', NULL, 7, 7, 7, '已作废'), "
                    "(2, 1, 'BV', '2.5', -4, -0.5, NULL, '已审核'), (2, 2, 'RV', '', 2, NULL, 1, '')");
        QCOMPARE(differences(), QString());
        QCOMPARE(fromBalance().size(), 3);
        const bool pg = sql::dialectOf(db.db()) == Dialect::PostgreSQL;
        const QStringList before = pg ? balanceVersions() : QStringList();

        sql::exec(statement);
        QCOMPARE(differences(), QString());
        QCOMPARE(fromBalance().size(), items);
        if (pg && !writesBalance)
            QCOMPARE(balanceVersions(), before);
    }

    // Two machines writing lines of the same items at the same time, each
    // statement a transaction of its own (their balance rows wait on each
    // other): neither undoes what the other added or took away.
    void twoMachinesWritingTheSameItems()
    {
        TestDb db;
        const QString address = db.address();
        QString errors[2];
        const auto machine = [&](int m) {
            const QString name = QStringLiteral("machine-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            if (!openConnection(name, address, false, &errors[m]))
                return;
            {
                QSqlDatabase c = QSqlDatabase::database(name, false);
                try {
                    for (int n = 1; n <= 40; ++n) {
                        const int bill = 1000 * (m + 1) + n;
                        QStringList values;
                        for (int e = 1; e <= 6; ++e)
                            values << QStringLiteral("(%1, %2, '%3', '2.5', %4.25, 1, 1, NULL)")
                                          .arg(bill)
                                          .arg(e)
                                          .arg(QStringLiteral("BV%1").arg((e + n) % 3))
                                          .arg(e + m);
                        sql::exec(c, QString::fromUtf8(kLineColumns) + values.join(QStringLiteral(", ")));
                        sql::exec(c, QStringLiteral("UPDATE cqstockbill SET fxinghao = 'BV' || ((FEntryID + %1) % 3), "
                                                    "fqty = fqty + 1 WHERE FInterID = %2")
                                         .arg(m + 1)
                                         .arg(bill - 1));
                        sql::exec(c, QStringLiteral("DELETE FROM cqstockbill WHERE FInterID = %1 AND FEntryID > 4")
                                         .arg(bill - 2));
                    }
                } catch (const DbError& e) {
                    errors[m] = e.message();
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        };
        QThread* a = QThread::create(machine, 0);
        QThread* b = QThread::create(machine, 1);
        a->start();
        b->start();
        QVERIFY(a->wait(QDeadlineTimer(120000)));
        QVERIFY(b->wait(QDeadlineTimer(120000)));
        delete a;
        delete b;
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill").toInt(), 2 * (40 * 4 + 2 * 2));
        QCOMPARE(fromBalance().size(), 3);
        QCOMPARE(differences(), QString());
    }

    // An older and a newer copy of the program on one PostgreSQL database,
    // each running its upgrade on every open: the older one finds every
    // trigger it knows and adds none, so the statement triggers keep their
    // own function and the balance stays exact whichever copy opened last.
    void olderProgramOnTheSameDatabase_data()
    {
        QTest::addColumn<bool>("fromPerLine"); // the database was kept per line before the newer copy opened it
        QTest::newRow("made by the newer copy") << false;
        QTest::newRow("upgraded from the per-line triggers") << true;
    }

    void olderProgramOnTheSameDatabase()
    {
        QFETCH(bool, fromPerLine);
        TestDb db;
        if (sql::dialectOf(db.db()) != Dialect::PostgreSQL)
            QSKIP("SQLite's triggers have one form, the same names in every copy");
        if (fromPerLine) {
            // As the older copy made it, truncate trigger included.
            for (const QString& name : stockbalance::TriggerNames(Dialect::PostgreSQL))
                sql::exec(QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(name));
            sql::exec("DROP FUNCTION IF EXISTS merlo_stockonhand_net()");
            QCOMPARE(olderProgramOpens(), 3);
        }
        sql::exec(QString::fromUtf8(kLineColumns)
                  + "(1, 1, 'BV', '2.5', 10, 1.5, 1, '已审核'), (1, 2, 'BV', '2.5', 5.5, NULL, 2, '未审核'), "
                    "(1, 3, 'BVR', '1.5', 3, 0.3, NULL, NULL), (1, 4, 'RV', NULL, 7, 7, 7, '已作废')");
        QCOMPARE(differences(), QString());
        if (fromPerLine) {
            const UpgradeCounts c = UpgradeDatabase();
            QCOMPARE(c.rowTriggers, 3);
            QCOMPARE(c.stockBalance, 0);
        }

        for (int round = 0; round < 2; ++round) {
            const int added = olderProgramOpens();
            // Statements of many lines, as saves, voids and deletes write them.
            const int bill = 10 + round;
            sql::exec(QString::fromUtf8(kLineColumns)
                      + QStringLiteral("(%1, 1, 'BV', '2.5', 4, 0.5, 1, NULL), (%1, 2, 'YJV', '4', 6, NULL, 2, ''), "
                                       "(%1, 3, 'RV', NULL, 1, 1, NULL, '已审核')")
                            .arg(bill));
            QCOMPARE(differences(), QString());
            sql::exec(QStringLiteral("UPDATE cqstockbill SET fxinghao = CASE fxinghao WHEN 'BV' THEN 'BVR' ELSE 'BV' "
                                     "END, fqty = fqty + 1 WHERE FInterID IN (1, %1) AND fxinghao IN ('BV', 'BVR')")
                          .arg(bill));
            QCOMPARE(differences(), QString());
            sql::exec("UPDATE cqstockbill SET FBillStatus = CASE WHEN FBillStatus = '已作废' THEN '已审核' "
                      "ELSE '已作废' END WHERE FInterID = 1 AND FEntryID IN (2, 4)");
            QCOMPARE(differences(), QString());
            sql::exec(QStringLiteral("DELETE FROM cqstockbill WHERE FInterID = %1 AND FEntryID <> 2").arg(bill));
            QCOMPARE(differences(), QString());
            QCOMPARE(added, 0);
            // Only statement triggers, and the per-line function gone with the per-line set.
            QCOMPARE(perRowTriggers(), 0);
            QVERIFY(sql::scalar("SELECT to_regprocedure('merlo_stockonhand()') IS NULL").toBool());

            // The newer copy opening again finds its set as it left it.
            QCOMPARE(UpgradeDatabase().total(), 0);
            QCOMPARE(differences(), QString());
        }
        QVERIFY(!fromBalance().isEmpty());
    }

    void figuresThatCancelOutLeaveNoResidue()
    {
        TestDb db;
        addLine(1, "BV", 0.1);
        addLine(2, "BV", 0.2);
        addLine(3, "BV", 0.7);
        sql::exec("DELETE FROM cqstockbill WHERE FInterID IN (1, 2)");
        QVERIFY(qtyOf("BV") == 0.7); // exactly, not 0.7000000000000001
        addLine(4, "BV", -0.3);
        addLine(5, "BV", -0.4);
        QVERIFY(qtyOf("BV") == 0.0);
        // A sum of 0 keeps its row while lines count; the row goes with its last line.
        QCOMPARE(sql::scalar("SELECT flines FROM cqstockonhand WHERE kxinghao = 'BV'").toInt(), 3);
        sql::exec("UPDATE cqstockbill SET FBillStatus = :v WHERE FInterID IN (3, 4)", {{"v", kVoid}});
        QCOMPARE(qtyOf("BV"), -0.4);
        sql::exec("DELETE FROM cqstockbill WHERE FInterID = 5");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockonhand").toInt(), 0);
        // Un-voiding brings the lines back.
        sql::exec("UPDATE cqstockbill SET FBillStatus = '已审核' WHERE FInterID IN (3, 4)");
        QVERIFY(qtyOf("BV") == 0.4);
        QCOMPARE(differences(), QString());
    }

    void upgradeFillsAnOlderDatabaseOnce()
    {
        TestDb db(TestDb::Kind::Bare);
        addLine(1, "BV", 10);
        addLine(2, "BV", -4);
        addLine(3, "BV", 100, kVoid);
        addLine(4, "bv", 3);
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fxinghao, fqty, FCQTY2) VALUES (5, 1, 1, NULL, 2, 1.5)");
        const Dialect d = sql::dialectOf(db.db());
        const bool pg = d == Dialect::PostgreSQL;
        // The table, its triggers and on PostgreSQL their function, the
        // statistics and the index of the listing order.
        const int made = 1 + int(stockbalance::TriggerNames(d).size()) + (pg ? 3 : 0);
        QCOMPARE(UpgradeDatabase().stockBalance, made);
        QCOMPARE(differences(), QString());
        // BV and bv are one item, shown by the first of its texts by code.
        QCOMPARE(qtyOf("BV"), 9.0);
        QCOMPARE(sql::scalar("SELECT fxinghao FROM cqstockonhand WHERE kxinghao = 'BV'").toString(), "BV");
        QCOMPARE(qtyOf(""), 2.0);

        // The triggers keep it from now on.
        addLine(6, "bv ", 1.5);
        QCOMPARE(qtyOf("BV"), 10.5);
        QCOMPARE(differences(), QString());

        // A second run finds everything and fills nothing: a figure changed
        // behind its back stays as it is.
        sql::exec("UPDATE cqstockonhand SET fqty = 1000 WHERE kxinghao = 'BV'");
        QCOMPARE(UpgradeDatabase().stockBalance, 0);
        QCOMPARE(qtyOf("bv"), 1000.0);

        // PostgreSQL's count of items gone: it comes back alone, the balance is not filled again.
        if (pg) {
            sql::exec(QStringLiteral("DROP STATISTICS %1").arg(stockbalance::GroupsStatistics()));
            QCOMPARE(UpgradeDatabase().stockBalance, 1);
            QCOMPARE(qtyOf("bv"), 1000.0);
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM pg_statistic_ext WHERE stxname = :n",
                                 {{"n", stockbalance::GroupsStatistics()}})
                         .toInt(),
                     1);
            // So does the index of the listing order.
            const QString order = stockbalance::OrderIndexStatement().section(QLatin1Char(' '), 3, 3);
            sql::exec(QStringLiteral("DROP INDEX %1").arg(order));
            QCOMPARE(UpgradeDatabase().stockBalance, 1);
            QCOMPARE(qtyOf("bv"), 1000.0);
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM pg_indexes WHERE indexname = :n", {{"n", order}}).toInt(), 1);
        }

        // A trigger gone: it comes back and the balance is filled afresh.
        const QString name = stockbalance::TriggerNames(d).last();
        sql::exec(d == Dialect::PostgreSQL ? QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(name)
                                           : QStringLiteral("DROP TRIGGER %1").arg(name));
        QCOMPARE(UpgradeDatabase().stockBalance, 1);
        QCOMPARE(qtyOf("bv"), 10.5);
        QCOMPARE(differences(), QString());
    }

    // A balance an earlier copy made, keyed by the texts as stored (BV and
    // bv two items): the upgrade makes it again keyed by items, with its
    // triggers, and fills it; the lines stay as they are.
    void upgradeRemakesABalanceKeyedByStoredTexts()
    {
        TestDb db(TestDb::Kind::Bare);
        addLine(1, "BV", 10);
        addLine(2, "bv ", 3);
        QStringList columns, sums;
        for (const QString& t : stockbalance::TextColumns())
            columns << t + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        for (const QString& s : stockbalance::SumColumns())
            sums << s + QStringLiteral(" DOUBLE PRECISION NOT NULL DEFAULT 0");
        sql::exec(QStringLiteral("CREATE TABLE cqstockonhand (%1, %2, flines INTEGER NOT NULL DEFAULT 0, "
                                 "PRIMARY KEY (%3))")
                      .arg(columns.join(", "), sums.join(", "), stockbalance::TextColumns().join(", ")));
        sql::exec("INSERT INTO cqstockonhand (fxinghao, fguige, fqty, flines) VALUES ('BV', '2.5', 10, 1), "
                  "('bv ', '2.5', 3, 1)");
        QVERIFY(UpgradeDatabase().stockBalance > 0);
        QCOMPARE(differences(), QString());
        QCOMPARE(qtyOf("bv"), 13.0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE fxinghao = 'bv '").toInt(), 1);
        addLine(3, " BV", 1);
        QCOMPARE(qtyOf("BV"), 14.0);
        QCOMPARE(differences(), QString());
        QCOMPARE(UpgradeDatabase().stockBalance, 0);
    }

    void newDatabaseHasItAll()
    {
        TestDb db;
        QCOMPARE(UpgradeDatabase().stockBalance, 0);
        addLine(1, "BV", 2);
        QCOMPARE(qtyOf("BV"), 2.0);
    }
};

QTEST_GUILESS_MAIN(TestStockBalance)
#include "tst_db_stockbalance.moc"
