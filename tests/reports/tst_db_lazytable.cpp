// A run whose rows are written when first read gives the table a whole run
// gives, and its subtotal and footer sums are the sums of the figures as the
// cells show them (1.005 shows "1.01" and counts 1.01), not of the stored
// values.

#include "FieldList.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

namespace {

// Lines of two bills; amounts whose shown figures sum differently from the
// stored values (1.005 + 2.675 + 1000.005 - 0.005 is 1003.68, shown 1003.69;
// the footer writes three decimals under the default patterns).
void seed()
{
    sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
    struct Line {
        int id, entry;
        const char* cs;
        double amount;
        const char* status;
    };
    const Line lines[] = {
        {1, 1, "甲", 1.005, "未审核"},  {1, 2, "甲", 2.675, "未审核"}, {2, 1, "乙", 1000.005, "已审核"},
        {2, 2, "乙", -0.005, "已审核"}, {3, 1, "丙", 500, "已作废"},
    };
    for (const Line& l : lines) {
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, famount, fqty, FBillStatus, FDate) "
                           "VALUES (:i, :e, 1, :c, :a, 1, :s, :d)"),
            {{QStringLiteral("i"), l.id},
             {QStringLiteral("e"), l.entry},
             {QStringLiteral("c"), QString::fromUtf8(l.cs)},
             {QStringLiteral("a"), l.amount},
             {QStringLiteral("s"), QString::fromUtf8(l.status)},
             {QStringLiteral("d"), QDate(2024, 5, 1)}});
    }
}

report::Definition lines()
{
    report::Definition d;
    d.key = QStringLiteral("LazyLines");
    d.footerCaptionField = QStringLiteral("fcs");
    report::Grouping g;
    g.keyField = QStringLiteral("FInterID");
    g.captionField = QStringLiteral("fcs");
    d.grouping = g;
    d.fields = report::FieldList()
                   .texts(QStringLiteral("FInterID, fcs"))
                   .numbers(QStringLiteral("famount"), report::Pattern::Amount)
                   .footer(QStringLiteral("famount"))
                   .subtotal(QStringLiteral("famount"), report::Pattern::Amount)
                   .header(QStringLiteral("fcs"))
                   .fields();
    d.query = [](const report::Filters&) {
        return report::Query{QStringLiteral("SELECT FInterID, fcs, famount FROM cqsalebill "
                                            "WHERE COALESCE(FBillStatus, '') <> '已作废' ORDER BY FInterID, FEntryID"),
                             {}};
    };
    return d;
}

// The figure of each line, or the text "0" standing in for it on the lines
// of "乙", read by a name spelt otherwise than the statement's column.
report::Definition figuresOrStandIns()
{
    report::Definition d = lines();
    d.key = QStringLiteral("LazyStandIns");
    d.fields = report::FieldList()
                   .texts(QStringLiteral("FInterID, fcs"))
                   .computed(
                       QStringLiteral("ffigure"), report::Pattern::Amount,
                       [](const report::ResultRow& q) -> QVariant {
                           if (q.value(QStringLiteral("FCS")).toString() == QStringLiteral("乙"))
                               return QStringLiteral("0");
                           return q.value(QStringLiteral("FAMOUNT")).toDouble();
                       },
                       report::CellKind::NumberOrText)
                   .footer(QStringLiteral("ffigure"))
                   .subtotal(QStringLiteral("ffigure"), report::Pattern::Amount)
                   .header(QStringLiteral("fcs"))
                   .fields();
    return d;
}

report::Patterns patterns()
{
    report::Patterns p;
    p.amount = QStringLiteral("#,##0.00");
    return p;
}

} // namespace

class TestLazyTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { seed(); }

    void sumsAreOfTheShownFigures_data();
    void sumsAreOfTheShownFigures();
    void rowsReadAsTheWholeRun();
    void figuresBesideTheirStandIns();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestLazyTable::sumsAreOfTheShownFigures_data()
{
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<QStringList>("expected"); // kind|number|fcs|famount per row
    QTest::newRow("with subtotals") << true << QStringList{"D|1|甲|1.01",         "D|2||2.68",  "S||本单小计|3.69",
                                                           "D|4|乙|1,000.01",     "D|5||-0.01", "S||本单小计|1,000.00",
                                                           "F||所有合计|1003.690"};
    QTest::newRow("without subtotals") << false
                                       << QStringList{"D|1|甲|1.01", "D|2|甲|2.68", "D|3|乙|1,000.01", "D|4|乙|-0.01",
                                                      "F||所有合计|1003.690"};
}

void TestLazyTable::sumsAreOfTheShownFigures()
{
    QFETCH(bool, subtotals);
    QFETCH(QStringList, expected);
    report::Filters f;
    f.subtotals = subtotals;
    const report::LazyTable lazy = report::RunLazy(lines(), f, patterns());
    QStringList got;
    for (int r = 0; r < lazy.rowCount(); ++r) {
        const QString kind = lazy.kind(r) == report::Row::Kind::Data       ? QStringLiteral("D")
                             : lazy.kind(r) == report::Row::Kind::Subtotal ? QStringLiteral("S")
                                                                           : QStringLiteral("F");
        const QStringList cells = lazy.cells(r);
        got << QStringList{kind, lazy.number(r), cells[1], cells[2]}.join(QLatin1Char('|'));
    }
    QCOMPARE(got, expected);
}

void TestLazyTable::rowsReadAsTheWholeRun()
{
    report::Filters f;
    f.subtotals = true;
    const report::Definition def = lines();
    const report::LazyTable lazy = report::RunLazy(def, f, patterns());
    const report::Table whole = report::Run(def, f, patterns());
    // Read from the last row up, as a scrolled grid may.
    QCOMPARE(lazy.rowCount(), int(whole.rows.size()));
    for (int r = lazy.rowCount() - 1; r >= 0; --r) {
        QCOMPARE(lazy.cells(r), whole.rows[r].cells);
        QCOMPARE(lazy.number(r), whole.rows[r].number);
        QCOMPARE(int(lazy.kind(r)), int(whole.rows[r].kind));
        QCOMPARE(lazy.colour(r), whole.rows[r].colour);
    }
    QCOMPARE(report::Dump(lazy.table(), lazy.fields()), report::Dump(whole, whole.fields));
}

// A figure is written with its pattern and summed as shown; a text standing
// in for it is written as it is and summed as it reads.
void TestLazyTable::figuresBesideTheirStandIns()
{
    report::Filters f;
    f.subtotals = true;
    const report::Definition def = figuresOrStandIns();
    const report::LazyTable lazy = report::RunLazy(def, f, patterns());
    QStringList got;
    for (int r = 0; r < lazy.rowCount(); ++r)
        got << lazy.cells(r).join(QLatin1Char('|'));
    QCOMPARE(got, (QStringList{"1|甲|1.01", "1||2.68", "|本单小计|3.69", "2|乙|0", "2||0", "|本单小计|",
                               "|所有合计|3.690"}));
    const report::Table whole = report::Run(def, f, patterns());
    QCOMPARE(report::Dump(lazy.table(), lazy.fields()), report::Dump(whole, whole.fields));
}

QTEST_GUILESS_MAIN(TestLazyTable)
#include "tst_db_lazytable.moc"
