// Bill numbering: the ten styles, the serial, the head as a plain prefix.
#include "BillNumbers.h"
#include "BillParas.h"
#include "FuncLibFixtures.h"
#include "QueryPlans.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace fixtures;

namespace {

// The time is handed to GetNewBillNo by the caller, so fixed moments make the expected numbers
// independent of the day the test runs.
const QDateTime kMay2010(QDate(2010, 5, 8), QTime(9, 3, 7));
const QDateTime kJune2010(QDate(2010, 6, 1), QTime(8, 0, 0));
// Month, day, minute and second have one digit each, so a number such as 20130402140509 also
// proves the padding with zeros.
const QDateTime k2013(QDate(2013, 4, 2), QTime(14, 5, 9));

// Deletes before inserting, so a test can replace a prefix that init has set and the kind keeps a
// single row.
void setKind(qint32 kind, const QString& prefix)
{
    sql::exec("DELETE FROM cqStockBillType WHERE FTypeID = :k", {{"k", kind}});
    sql::exec("INSERT INTO cqStockBillType (FTypeID, FPrefix) VALUES (:k, :p)", {{"k", kind}, {"p", prefix}});
}

// Sets the three numbering parameters, which are global and kept as text. init calls this before
// each test, so a style chosen by one test does not reach the next.
void numbering(const QString& style, const QString& digits, const QString& begin = QStringLiteral("0"))
{
    SysParas.BILLNOSTYLE = style;
    SysParas.BILLNODECIMAL = digits;
    SysParas.BEGINBILLNO = begin;
}

// Saves a bill of the kind under the number, as the next id of its table.
void save(qint32 kind, const QString& number, const QString& status = QStringLiteral("未审核"))
{
    const BillKindDef* k = billKind(kind);
    // billKind gives null for an unknown kind. QVERIFY then records the failure and returns from
    // save before k is used.
    QVERIFY(k);
    const QString table = k->table;
    const QString id = k->idField;
    // The kind's condition tells which ftype its rows need: "ftype=2" gives 2 from the sixth
    // character on. A condition of another form gives 0, and the column is then left out of the
    // insert.
    const int ftype = k->condition().startsWith("ftype=") ? k->condition().mid(6).toInt() : 0;
    // The next id runs over the whole table, not over the kind, and starts at 1 when it is empty.
    // Later saves therefore have larger ids, which is what the tests on the latest bill rest on.
    const qint64 next =
        sql::scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(id, table)).toLongLong();
    // These tables hold a row for each line of a bill and need an FEntryID; the others hold one
    // row for a bill.
    const bool lines = table == "cqsalebill" || table == "cqorderbill" || table == "cqstockbill" || table == "cqcgbill";
    QString cols = id + QStringLiteral(", fbillno, FBillStatus");
    QString vals = QStringLiteral(":id, :no, :s");
    Binds b{{"id", next}, {"no", number}, {"s", status}};
    if (ftype != 0) {
        cols += QStringLiteral(", ftype");
        vals += QStringLiteral(", :t");
        b.insert("t", ftype);
    }
    if (lines) {
        // two lines, as a bill is stored
        for (int e = 1; e <= 2; ++e) {
            b.insert("e", e);
            sql::exec(QStringLiteral("INSERT INTO %1 (%2, FEntryID) VALUES (%3, :e)").arg(table, cols, vals), b);
        }
    } else {
        sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, vals), b);
    }
}

} // namespace

// Most tests follow one path: numbering sets the style, save stores bills in the order of their
// ids, and GetNewBillNo is asked for the next number at a fixed time. The later tests also catch
// the statement it runs through the statement observer, and then examine the rows it reads or the
// plan the database makes for it.
class TestBillNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void style1Continues();
    void style1StartsAtOneWithBeginOne();
    void style4StartsAtBegin();
    void style2RestartsEveryMonth();
    void serialOutgrowsDigits();
    void style9CustomerHead();
    void style10AndOtherStyles_data();
    void style10AndOtherStyles();
    void headIsPlainPrefix_data();
    void headIsPlainPrefix();
    void latestByIdNotLargestNumber();
    void voidBillStillCounts();
    void kindsOfOneTableNumberApart();
    void tailNotWholeNumberNeverStops_data();
    void tailNotWholeNumberNeverStops();
    void serialsAre64Bit();
    void serialsAreSoughtAmongPossibleNumbersOnly_data();
    void serialsAreSoughtAmongPossibleNumbersOnly();
    void parametersThatAreNotNumbers();
    void unknownKindIsRefused();
    void hostileCallerPrefix();
    void latestOfAHeadById_data();
    void latestOfAHeadById();
    void aHeadIsReadFromTheNumberIndex_data();
    void aHeadIsReadFromTheNumberIndex();
    void theKindsLatestIsFoundNotSorted_data();
    void theKindsLatestIsFoundNotSorted();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestBillNumbers::init()
{
    clear({"cqStockBillType", "cqsalebill", "cqorderbill", "cqstockbill", "cqsaleshoukuan", "piperfinance"});
    // Kinds without a row here, such as 150, have an empty prefix. The prefixes matter to the
    // styles that write them, and to 9 and 10 when no customer code is given.
    setKind(103, "SS");
    setKind(105, "ST");
    setKind(104, "SK");
    setKind(2, "PO");
    setKind(151, "FZ");
    numbering("1", "5");
}

// Style 1 is the bare serial. With no bill saved and a begin of 0 it starts at 1, padded to five
// digits.
void TestBillNumbers::style1Continues()
{
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("00001"));
    save(103, "00001");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("00002"));
}

// A begin of 1 gives the same first number as a begin of 0, not 00002.
void TestBillNumbers::style1StartsAtOneWithBeginOne()
{
    numbering("1", "5", "1");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("00001"));
}

// The begin number is itself the first one given, 300 and not 301. Once a bill is saved, the
// serial continues from that bill.
void TestBillNumbers::style4StartsAtBegin()
{
    setKind(103, "XS-");
    numbering("4", "5", "300");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("XS-00300"));
    save(103, "XS-00300");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("XS-00301"));
}

// The head is year and month, and the serial belongs to the head. After a June bill is saved, a
// May date still continues with 0003, although the June bill is now the latest of the kind.
void TestBillNumbers::style2RestartsEveryMonth()
{
    numbering("2", "4");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("2010050001"));
    save(103, "2010050001");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("2010050002"));
    save(103, "2010050002");
    QCOMPARE(GetNewBillNo(103, QString(), kJune2010), QString("2010060001"));
    save(103, "2010060001");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("2010050003"));
}

// The number of digits is a least width, not a limit: 99 is followed by 100, neither cut nor
// wrapped.
void TestBillNumbers::serialOutgrowsDigits()
{
    numbering("1", "2");
    save(103, "99");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("100"));
}

// The head is the caller's code, trimmed, then a dash and the year. Without a code it is "!!" and
// the kind's prefix, which keeps these numbers apart from those of customers.
void TestBillNumbers::style9CustomerHead()
{
    numbering("9", "3");
    QCOMPARE(GetNewBillNo(103, "JS", k2013), QString("JS-2013001"));
    QCOMPARE(GetNewBillNo(103, " JS ", k2013), QString("JS-2013001"));
    QCOMPARE(GetNewBillNo(103, QString(), k2013), QString("!!SS-2013001"));
    QCOMPARE(GetNewBillNo(104, QString(), k2013), QString("!!SK-2013001"));
    save(103, "JS-2013001");
    save(103, "!!SS-2013001");
    // Another head now holds the kind's latest bill. The JS number must still go on from
    // JS-2013001, to 002 and not to 008.
    save(103, "AB-2013007");
    QCOMPARE(GetNewBillNo(103, "JS", k2013), QString("JS-2013002"));
    QCOMPARE(GetNewBillNo(103, QString(), k2013), QString("!!SS-2013002"));
}

void TestBillNumbers::style10AndOtherStyles_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("first");
    QTest::newRow("3") << "3"
                       << ""
                       << "20130402001";
    QTest::newRow("5") << "5"
                       << ""
                       << "SS201304001";
    QTest::newRow("6") << "6"
                       << ""
                       << "SS20130402001";
    QTest::newRow("7") << "7"
                       << ""
                       << "20130402140509";
    QTest::newRow("8") << "8"
                       << ""
                       << "SS20130402140509";
    QTest::newRow("10 with customer code") << "10"
                                           << "JS"
                                           << "JS-201304001";
    QTest::newRow("10 without") << "10"
                                << ""
                                << "!!SS-201304001";
    // A style that is not known still gives a number: the serial alone, without a head.
    QTest::newRow("outside 1 to 10") << "11"
                                     << ""
                                     << "001";
}

// Asks twice with a save between, so each style is checked both for its first number and for how
// it continues. The last three characters are the serial, as the width is set to 3.
void TestBillNumbers::style10AndOtherStyles()
{
    QFETCH(QString, style);
    QFETCH(QString, caller);
    QFETCH(QString, first);
    numbering(style, "3");
    QCOMPARE(GetNewBillNo(103, caller, k2013), first);
    save(103, first);
    const QString second = GetNewBillNo(103, caller, k2013);
    if (style == "7" || style == "8")
        QCOMPARE(second, first); // no serial: the editors' duplicate check refuses the second save
    else
        QCOMPARE(second, first.left(first.size() - 3) + "002");
}

// Callers whose code contains the wildcards of SQL LIKE, or differs from JS by case alone. Read as
// a pattern, "J%" would find JS-2013005 and continue a series that is not its own.
void TestBillNumbers::headIsPlainPrefix_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("expected");
    QTest::newRow("percent") << "J%"
                             << "J%-2013001";
    QTest::newRow("underscore") << "_S"
                                << "_S-2013001";
    QTest::newRow("percent alone") << "%"
                                   << "%-2013001";
    QTest::newRow("lower case is another head") << "js"
                                                << "js-2013001";
}

void TestBillNumbers::headIsPlainPrefix()
{
    QFETCH(QString, caller);
    QFETCH(QString, expected);
    numbering("9", "3");
    save(103, "JS-2013005");
    save(103, "JSX-2013009");
    // The head has no bills yet, so its serial starts at 001 whatever JS and JSX already hold.
    QCOMPARE(GetNewBillNo(103, caller, k2013), expected);
    save(103, expected);
    QCOMPARE(GetNewBillNo(103, caller, k2013), expected.left(expected.size() - 3) + "002");
    // JS goes on from its own 005. JSX-2013009 has a later id but another head, because the dash
    // belongs to the head.
    QCOMPARE(GetNewBillNo(103, "JS", k2013), QString("JS-2013006"));
}

// The latest bill is the one with the largest id. The next number is 00004 although 00009 exists,
// so the serial does not promise a number above all the others.
void TestBillNumbers::latestByIdNotLargestNumber()
{
    save(103, "00009");
    save(103, "00003"); // typed by hand into the latest bill: it steers the next number
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("00004"));
}

// A void bill keeps its number. Skipping it would give 00002 a second time.
void TestBillNumbers::voidBillStillCounts()
{
    save(103, "00001");
    save(103, "00002", kVoid);
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("00003"));
}

// Delivery notes (103) and returns (105) lie in one table and are told apart by their ftype. The
// returns start at ST001 although SS007 is already there, and go on to ST002 after SS008 takes the
// largest id.
void TestBillNumbers::kindsOfOneTableNumberApart()
{
    numbering("4", "3");
    save(103, "SS007");
    QCOMPARE(GetNewBillNo(105, QString(), kMay2010), QString("ST001"));
    save(105, "ST001");
    save(103, "SS008");
    QCOMPARE(GetNewBillNo(105, QString(), kMay2010), QString("ST002"));
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("SS009"));
    save(2, "PO041");
    QCOMPARE(GetNewBillNo(2, QString(), kMay2010), QString("PO042"));
    save(151, "FZ010");
    QCOMPARE(GetNewBillNo(151, QString(), kMay2010), QString("FZ011"));
    QCOMPARE(GetNewBillNo(150, QString(), kMay2010), QString("001")); // no kind row: empty prefix
}

// Cases where the text after the head of the latest bill is no serial. The number then continues
// from the largest serial found, not from the bill before: with 00007, 00005 and ABC the answer is
// 00008, not 00006.
void TestBillNumbers::tailNotWholeNumberNeverStops_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hand-typed latest, style 1") << "1" << QStringList{"00007", "00005", "ABC"} << "00008";
    QTest::newRow("only hand-typed numbers") << "1" << QStringList{"ABC", "X-1"} << "00001";
    QTest::newRow("letters after the head, style 2") << "2" << QStringList{"20100500003", "201005A1"} << "20100500004";
    // The "-5" is not accepted as a serial, so the search falls back to 00004. Read as a number it
    // would lead to -4.
    QTest::newRow("sign in the tail") << "1" << QStringList{"00004", "-5"} << "00005";
    // Twenty-four digits do not fit a 64-bit integer. Such a tail is passed over like letters, and
    // 00012 is continued.
    QTest::newRow("tail beyond 64 bits") << "1" << QStringList{"00012", "123456789012345678901234"} << "00013";
    // The saved number is just the head, so the tail is empty. This counts as serial 0 and gives
    // SS00001 rather than starting a search.
    QTest::newRow("empty tail counts 0") << "4" << QStringList{"SS"} << "SS00001";
}

void TestBillNumbers::tailNotWholeNumberNeverStops()
{
    QFETCH(QString, style);
    QFETCH(QStringList, saved);
    QFETCH(QString, expected);
    numbering(style, "5");
    for (const QString& n : saved)
        save(103, n);
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), expected);
}

void TestBillNumbers::serialsAreSoughtAmongPossibleNumbersOnly_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("saved"); // in the order of their ids: the last is the latest
    QTest::addColumn<QStringList>("read");  // the numbers the search for the largest serial reads, sorted
    QTest::addColumn<QString>("expected");
    QTest::newRow("numbers of another style, the latest among them")
        << "1" << QStringList{"00007", "CC-0009", "00005", "CC-0010", "XD0011"} << QStringList{"00005", "00007"}
        << "00008";
    // Two lists that differ from the final choice: the statement may return "-5" and " 00006",
    // since their first characters could begin a whole number. The blank one counts as 6 and gives
    // 00007.
    QTest::newRow("a sign and a blank before the serial")
        << "1" << QStringList{"-5", " 00006", "CC-0009", "Z"} << QStringList{" 00006", "-5"} << "00007";
    // 201006B1 belongs to another month's head. 201005-8 is read but does not count as 8, so the
    // answer goes on from 00003.
    QTest::newRow("within a head, letters after it")
        << "2" << QStringList{"20100500003", "201005-8", "201005A9", "201006B1", "201005X1"}
        << QStringList{"201005-8", "20100500003"} << "20100500004";
}

// The search for the largest serial, when the latest number does not end in
// one, reads only the numbers whose tail could be a whole number, from the
// number index, not every number of the kind.
void TestBillNumbers::serialsAreSoughtAmongPossibleNumbersOnly()
{
    QFETCH(QString, style);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, read);
    QFETCH(QString, expected);
    numbering(style, "5");
    for (const QString& n : saved)
        save(103, n);
    QString statement;
    Binds binds;
    // Recognises the search by a piece of its text. If that statement is worded differently, this
    // has to follow, or the check below reports that no search took place.
    sql::setStatementObserver([&](const QString& s, const Binds& b) {
        if (s.contains(QLatin1String("DISTINCT fbillno"))) {
            statement = s;
            binds = b;
        }
    });
    const QString next = GetNewBillNo(103, QString(), kMay2010);
    // Taken off before the statement is run again below, which would otherwise be observed too.
    // The observer also refers to local variables, so it must not outlive this function.
    sql::setStatementObserver({});
    QCOMPARE(next, expected);
    QVERIFY2(!statement.isEmpty(), "the largest serial was not sought");
    // Nothing has been saved since, so the same statement with the same values returns the rows
    // that GetNewBillNo read.
    QSqlQuery q = sql::exec(statement, binds);
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    // The order in which the rows arrive is not part of the rule, so both lists are compared
    // sorted.
    got.sort();
    QCOMPARE(got, read);
}

// Serials beyond 32 bits, both read from a saved number and given as the begin.
void TestBillNumbers::serialsAre64Bit()
{
    numbering("1", "10");
    save(103, "9999999999");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("10000000000"));
    // The begin number counts only while no bill is there to continue from, so the saved one has
    // to go first.
    clear({"cqsalebill"});
    numbering("1", "10", "5000000000");
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("5000000000"));
    numbering("1", "3", "12.5"); // not a whole number: counts 0
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("001"));
}

void TestBillNumbers::parametersThatAreNotNumbers()
{
    numbering("abc", "x");
    // the settings window's starting values: style 1, seven digits
    QCOMPARE(GetNewBillNo(103, QString(), kMay2010), QString("0000001"));
}

// A kind the program does not define raises an error instead of yielding a number. This differs
// from kind 150 above, which is defined but has no row with a prefix.
void TestBillNumbers::unknownKindIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(DbError, GetNewBillNo(999, QString(), kMay2010));
}

void TestBillNumbers::hostileCallerPrefix()
{
    numbering("9", "3");
    save(103, "JS-2013001");
    for (const QString& text : hostileTexts()) {
        const QString n = GetNewBillNo(103, text, k2013);
        // The head is the text with its outer blanks removed and is otherwise unchanged: quotes,
        // wildcards or pieces of SQL must come back as they went in.
        QCOMPARE(n, text.trimmed() + "-2013001");
        save(103, n);
        QCOMPARE(GetNewBillNo(103, text, k2013), text.trimmed() + "-2013002");
    }
    // save writes two lines for each bill: the JS bill and one bill for each text. The second
    // number of each text is asked for but not saved.
    QCOMPARE(count("cqsalebill"), 2 * (1 + hostileTexts().size()));
    QCOMPARE(GetNewBillNo(103, "JS", k2013), QString("JS-2013002"));
}

// The head's latest bill when another head holds the kind's latest bill:
// the one with the largest id among the head's own, whatever its number
// says. An index ordered by number must not be read as "the largest number".
void TestBillNumbers::latestOfAHeadById_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a smaller number typed into the head's latest bill")
        << QStringList{"JS-2013009", "JS-2013003", "AB-2013001"} << "JS-2013004";
    // Compared as text, JS-2013999 comes after JS-20131000, because 9 follows 1. Taking the
    // largest text would give 1000 a second time; the largest id leads to 1001.
    QTest::newRow("the serial outgrew its width")
        << QStringList{"JS-2013998", "JS-2013999", "JS-20131000", "AB-2013001"} << "JS-20131001";
    // JS-20140099 has a larger id than JS-2013005 and also begins with JS-, but not with JS-2013,
    // so it does not move the serial of 2013.
    QTest::newRow("a later year's head is another head")
        << QStringList{"JS-2013005", "JS-20140099", "AB-2013002"} << "JS-2013006";
    // The latest JS bill is 011, so the next is 012. Neither the 050 of an older bill nor the AB
    // bill with the largest id of all decides.
    QTest::newRow("several later bills below the head's largest number")
        << QStringList{"JS-2013050", "JS-2013010", "JS-2013011", "AB-2013001"} << "JS-2013012";
    QTest::newRow("the head's largest number is its latest bill")
        << QStringList{"JS-2013003", "JS-2013009", "AB-2013001"} << "JS-2013010";
}

void TestBillNumbers::latestOfAHeadById()
{
    QFETCH(QStringList, saved);
    QFETCH(QString, expected);
    numbering("9", "3");
    for (const QString& n : saved)
        save(103, n);
    // Its id is the largest of the table, so it would give JS-2013778 if the search forgot the
    // kind.
    save(105, "JS-2013777"); // a return of the same table and head counts not
    QCOMPARE(GetNewBillNo(103, "JS", k2013), expected);
}

// The head's latest id comes from the index of number, kind and id alone:
// neither the table nor a walk back along the id index.
void TestBillNumbers::aHeadIsReadFromTheNumberIndex_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::newRow("delivery note") << 103;
    QTest::newRow("order") << 102;
    QTest::newRow("stock bill") << 2;
    QTest::newRow("receipt") << 104;
    QTest::newRow("expense") << 151;
}

void TestBillNumbers::aHeadIsReadFromTheNumberIndex()
{
    QFETCH(qint32, kind);
    numbering("9", "3");
    // Thirty numbers, JS-2013001 to JS-2013030; the serial is padded to the three digits that
    // numbering has set.
    for (int i = 1; i <= 30; ++i)
        save(kind, QStringLiteral("JS-2013%1").arg(i, 3, 10, QLatin1Char('0')));
    // Makes another head the owner of the kind's latest bill. Without it the latest bill would
    // already answer, and the search within the head would not run.
    save(kind, "AB-2013001");
    QString statement;
    Binds binds;
    sql::setStatementObserver([&](const QString& s, const Binds& b) {
        // Keeps the first statement with a MAX, which is the search for the head's latest id. The
        // bills were saved before the observer was set, so save's own MAX is not caught.
        if (s.contains(QLatin1String("MAX(")) && statement.isEmpty()) {
            statement = s;
            binds = b;
        }
    });
    const QString next = GetNewBillNo(kind, "JS", k2013);
    sql::setStatementObserver({});
    QCOMPARE(next, QString("JS-2013031"));
    QVERIFY2(!statement.isEmpty(), "the head was not searched");

    QStringList plan;
    // PostgreSQL can answer from an index alone where its visibility map marks the pages as
    // visible to all, and VACUUM is what sets those marks.
    if (testOnPostgres()) {
        // A table this small is cheaper to read whole; the choice between
        // the indexes is what is asked here, on a table the server has
        // vacuumed as it does a shop's.
        sql::exec(QStringLiteral("VACUUM ANALYZE ") + billKind(kind)->table);
        // These settings last for the whole session, so they are reset after the plan is read;
        // otherwise the statements of later tests would be planned under them.
        sql::exec("SET enable_seqscan = off");
        sql::exec("SET enable_bitmapscan = off");
        // The server explains no prepared statement: the test's own values
        // are written in, and the text is sent as it is.
        QString literal = statement;
        QStringList names = binds.keys();
        // Longest names first, because replacing is plain text work: a name "i" done before "id"
        // would turn ":id" into the value of i followed by a stray "d".
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& n : names) {
            const QVariant v = binds.value(n);
            // Text values are quoted and their own quotes doubled, as SQL literals need; other
            // values are written as plain text.
            const QString text = v.typeId() == QMetaType::QString
                                     ? QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                                           + QLatin1Char('\'')
                                     : v.toString();
            literal.replace(QLatin1Char(':') + n, text);
        }
        QSqlQuery q(sql::defaultDb());
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + literal), qPrintable(literal));
        while (q.next())
            plan << q.value(0).toString();
        sql::exec("RESET enable_seqscan");
        sql::exec("RESET enable_bitmapscan");
        QVERIFY2(plan.join('\n').contains(QRegularExpression("Index Only Scan using px_\\w+")),
                 qPrintable(plan.join('\n')));
    } else {
        // SQLite explains a statement with its values bound, so no literals are needed. The fourth
        // column of its answer holds the readable description of each step.
        QSqlQuery q = sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, binds);
        while (q.next())
            plan << q.value(3).toString();
        QVERIFY2(plan.join('\n').contains(QRegularExpression("COVERING INDEX lx_\\w+")), qPrintable(plan.join('\n')));
    }
    // "Backward" is how PostgreSQL names a walk through an index from its end, which would pass
    // over the bills of all later heads first.
    QVERIFY2(!plan.join('\n').contains("Backward"), qPrintable(plan.join('\n')));
}

// The latest bill of a kind of the line tables (a style without a head) is
// found along the kind's own id index: never every row of the kind read and
// sorted, which on a shop's million lines took tens of milliseconds of every
// save.
void TestBillNumbers::theKindsLatestIsFoundNotSorted_data()
{
    // Kinds from the line tables and from tables with one row for a bill, among them pairs that
    // share a table, such as 103 with 105 and 150 with 151.
    QTest::addColumn<qint32>("kind");
    QTest::newRow("delivery note") << 103;
    QTest::newRow("return") << 105;
    QTest::newRow("stock bill") << 2;
    QTest::newRow("purchase") << 112;
    QTest::newRow("customer receipt") << 104;
    QTest::newRow("supplier payment") << 113;
    QTest::newRow("income") << 150;
    QTest::newRow("expense") << 151;
}

void TestBillNumbers::theKindsLatestIsFoundNotSorted()
{
    QFETCH(qint32, kind);
    // Forty bills numbered 00001 to 00040 in the order of their ids. Style 1 with five digits is
    // still in force from init, so the next number is 00041.
    for (int i = 1; i <= 40; ++i)
        save(kind, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
    const QString table = billKind(kind)->table;
    // The planner weighs the indexes by the table's statistics, as a shop's
    // database has them.
    sql::exec(testOnPostgres() ? QStringLiteral("VACUUM ANALYZE ") + table : QStringLiteral("ANALYZE"));
    QString statement;
    Binds binds;
    sql::setStatementObserver([&](const QString& s, const Binds& b) {
        // Keeps the first statement that mentions the number column, in whatever case it is
        // written; that is the reading of the latest bill. Later ones must not replace it.
        if (statement.isEmpty() && s.contains(QLatin1String("fbillno"), Qt::CaseInsensitive)) {
            statement = s;
            binds = b;
        }
    });
    const QString next = GetNewBillNo(kind, QString(), k2013);
    sql::setStatementObserver({});
    QCOMPARE(next, QString("00041"));
    QVERIFY2(!statement.isEmpty(), "no number was read");
    if (testOnPostgres()) {
        // On forty rows a full read would be the cheapest plan, so whole reads and bitmap scans
        // are discouraged; what is left shows whether an index gives the order without a sort.
        sql::exec("SET enable_seqscan = off");
        sql::exec("SET enable_bitmapscan = off");
    }
    const QString plan = PlanOf(statement, binds);
    if (testOnPostgres()) {
        sql::exec("RESET enable_seqscan");
        sql::exec("RESET enable_bitmapscan");
        QVERIFY2(!plan.contains("Sort"), qPrintable(statement + '\n' + plan));
    } else {
        // SQLite reports a sort as a temporary B-tree, where PostgreSQL shows a Sort step.
        QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(statement + '\n' + plan));
        // An answer from a covering lx_ index is refused as well. Here that index is the wrong
        // road, while for a head the test above demands it.
        QVERIFY2(!plan.contains("COVERING INDEX lx_"), qPrintable(statement + '\n' + plan));
    }
}

QTEST_GUILESS_MAIN(TestBillNumbers)
#include "tst_db_billnumbers.moc"
