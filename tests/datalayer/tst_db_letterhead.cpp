// The letterhead rows of cqprintpara as the first-run dialog reads and
// writes them, and the start counter's parameter write.

#include "Letterhead.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Reads the stored row directly by FItemID, so FHide and FIndex have no effect on the result,
// unlike what LoadLetterhead returns.
QString rowValue(int id)
{
    return sql::scalar(QStringLiteral("SELECT FValue FROM cqprintpara WHERE FItemID = :id"),
                       {{QStringLiteral("id"), id}})
        .toString();
}

// Only updates, so the row must already exist: an id without a row would change nothing. A hide of
// 1 keeps the row out of what LoadLetterhead shows, and index sets its place among the shown rows.
void setRow(int id, const QString& value, int hide, int index)
{
    sql::exec(QStringLiteral("UPDATE cqprintpara SET FValue = :v, FHide = :h, FIndex = :i WHERE FItemID = :id"),
              {{QStringLiteral("v"), value},
               {QStringLiteral("h"), hide},
               {QStringLiteral("i"), index},
               {QStringLiteral("id"), id}});
}

} // namespace

// Every slot that touches the tables builds its own local TestDb first, so no slot relies on rows
// another one wrote. contactLine works on plain strings and needs none.
class TestDbLetterhead : public QObject {
    Q_OBJECT
private slots:
    void contactLine_data();
    void contactLine();
    void newDatabaseShowsEmptyRows();
    void saveWritesRowsOneToThree();
    void readByDisplayOrder();
    void oneShownRowFillsBothBoxes();
    void quotesStayValues();
    void startCounterIsWritten();
};

void TestDbLetterhead::contactLine_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QString>("line");
    // The blanks around the phone number are trimmed, and two spaces separate the parts.
    QTest::newRow("both") << " 020-1 "
                          << "020-2"
                          << "电话：020-1  传真：020-2";
    // A fax of blanks alone counts as empty, so its label and the separator are both left out.
    QTest::newRow("phone only") << "020-1"
                                << "  "
                                << "电话：020-1";
    QTest::newRow("fax only") << ""
                              << "020-2"
                              << "传真：020-2";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestDbLetterhead::contactLine()
{
    QFETCH(QString, phone);
    QFETCH(QString, fax);
    QFETCH(QString, line);
    QCOMPARE(LetterheadContactLine(phone, fax), line);
}

void TestDbLetterhead::newDatabaseShowsEmptyRows()
{
    TestDb db;
    const Letterhead l = LoadLetterhead();
    // QString compares a null and an empty string as equal, so this holds for either.
    QCOMPARE(l.name, QString());
    QCOMPARE(l.address, QString());
}

void TestDbLetterhead::saveWritesRowsOneToThree()
{
    TestDb db;
    SaveLetterhead(QStringLiteral("禾岚线缆"), QStringLiteral("广州市"), QStringLiteral("电话：020-1"));
    QCOMPARE(rowValue(1), QStringLiteral("禾岚线缆"));
    QCOMPARE(rowValue(2), QStringLiteral("广州市"));
    QCOMPARE(rowValue(3), QStringLiteral("电话：020-1"));
    const Letterhead l = LoadLetterhead();
    QCOMPARE(l.name, QStringLiteral("禾岚线缆"));
    QCOMPARE(l.address, QStringLiteral("广州市"));
}

void TestDbLetterhead::readByDisplayOrder()
{
    TestDb db;
    // Shown order puts row 2 first and hides row 1; saving still writes by row number.
    setRow(1, QStringLiteral("隐藏"), 1, 1);
    setRow(2, QStringLiteral("第二行"), 0, 5);
    setRow(3, QStringLiteral("第三行"), 0, 3);
    // Hidden row 1 is passed over despite the lowest index. Of the others, row 3 has index 3 and
    // row 2 has index 5, so row 3 gives the name and row 2 the address.
    const Letterhead l = LoadLetterhead();
    QCOMPARE(l.name, QStringLiteral("第三行"));
    QCOMPARE(l.address, QStringLiteral("第二行"));
}

void TestDbLetterhead::oneShownRowFillsBothBoxes()
{
    TestDb db;
    setRow(1, QStringLiteral("唯一"), 0, 1);
    setRow(2, QStringLiteral("x"), 1, 2);
    setRow(3, QStringLiteral("y"), 1, 3);
    const Letterhead l = LoadLetterhead();
    QCOMPARE(l.name, QStringLiteral("唯一"));
    QCOMPARE(l.address, QStringLiteral("唯一"));
}

void TestDbLetterhead::quotesStayValues()
{
    TestDb db;
    // Spliced into the statement text, the first apostrophe would end the literal early; as a
    // bound value the whole string is stored unchanged.
    const QString name = QStringLiteral("O'Neil's 线缆'); DELETE FROM cqprintpara; --");
    SaveLetterhead(name, QString(), QString());
    QCOMPARE(rowValue(1), name);
    // Still three rows: the save neither removed nor added one.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqprintpara")).toInt(), 3);
}

void TestDbLetterhead::startCounterIsWritten()
{
    TestDb db;
    SaveSysParameter(QStringLiteral("软件使用次数"), QStringLiteral("12"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = :n"),
                         {{QStringLiteral("n"), QStringLiteral("软件使用次数")}})
                 .toString(),
             QStringLiteral("12"));
    // The table is checked before this reload, which brings the stored value into the SysParas
    // global, where the count is kept as text.
    LoadSysParas();
    QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("12"));
}

QTEST_GUILESS_MAIN(TestDbLetterhead)
#include "tst_db_letterhead.moc"
