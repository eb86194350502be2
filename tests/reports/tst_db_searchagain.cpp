// A search repeated on a report window lets go of the last result before it
// runs the new one: a long list would otherwise be held twice at the peak of
// every search, and the allocator keeps the process at that size. A run
// keeps its definition's fields, so a computed field holding a token counts
// the results alive while the next statement is made.

#include "FieldList.h"
#include "ReportRunner.h"
#include "ReportWindow.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QtTest>

#include <memory>

class TestSearchAgain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searchAgainHoldsOneResult();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestSearchAgain::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, famount, fqty, FBillStatus, "
                             "FDate) VALUES (1, 1, 1, '甲', 2, 1, '未审核', '2024-03-01'), "
                             "(2, 1, 1, '乙', 3, 1, '未审核', '2024-03-02')"));
}

void TestSearchAgain::searchAgainHoldsOneResult()
{
    const auto token = std::make_shared<int>(0);
    QList<long> heldAtRun;
    report::Definition def;
    def.key = QStringLiteral("SearchAgain");
    def.columns = {{QStringLiteral("fcs"), QStringLiteral("客户")},
                   {QStringLiteral("ftoken"), QStringLiteral("标记")},
                   {QStringLiteral("famount"), QStringLiteral("金额")}};
    def.query = [&heldAtRun, &token](const report::Filters&) {
        heldAtRun << token.use_count();
        return report::Query{QStringLiteral("SELECT fcs, famount FROM cqsalebill ORDER BY FInterID"), {}};
    };

    ReportWindow::Options options;
    ReportWindow window(options);
    window.show();
    for (int search = 0; search < 3; ++search) {
        // Fields of their own for each search: a run shares its field list
        // with the definition, so only the last search's list holds the
        // token beside the definition.
        report::FieldList l;
        l.texts(QStringLiteral("fcs"))
            .computed(
                QStringLiteral("ftoken"), report::Pattern::None,
                [token](const report::ResultRow&) { return QVariant(*token); }, report::CellKind::Text)
            .numbers(QStringLiteral("famount"), report::Pattern::Amount);
        def.fields = l.fields();
        window.showDefinition(&def, report::Filters(), nullptr);
        QCOMPARE(window.lastRowCount(), 3); // two lines and the footer
        QApplication::processEvents();
    }
    // Every statement found the token held as the first search found it,
    // with no result before it: by the test and the definition, nothing of
    // an earlier run left.
    QVERIFY(heldAtRun.size() >= 3);
    for (long held : std::as_const(heldAtRun))
        QCOMPARE(held, heldAtRun.first());
}

QTEST_MAIN(TestSearchAgain)
#include "tst_db_searchagain.moc"
