// A report window's search shows the busy pointer from its first moment to
// its end, whichever way it was asked for (the search button, Enter in the
// to-date, a quick date, another kind, a run on the window's own opening),
// and gives the ordinary pointer back after it, also when it failed. A box
// the search stops to show takes its answer under the ordinary pointer.

#include "FieldList.h"
#include "MsgBox.h"
#include "ReportRunner.h"
#include "ReportWindow.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The pointer the application shows over its windows now.
std::optional<Qt::CursorShape> pointer()
{
    if (const QCursor* c = QApplication::overrideCursor())
        return c->shape();
    return std::nullopt;
}

// A window whose search runs one definition, seeing the pointer as its
// statement is made.
class CursorWindow : public ReportWindow {
public:
    explicit CursorWindow(const Options& options) : ReportWindow(options)
    {
        m_def.key = QStringLiteral("SearchCursor");
        m_def.columns = {{QStringLiteral("fcs"), QStringLiteral("客户")},
                         {QStringLiteral("famount"), QStringLiteral("金额")}};
        m_def.fields = report::FieldList()
                           .texts(QStringLiteral("fcs"))
                           .numbers(QStringLiteral("famount"), report::Pattern::Amount)
                           .fields();
        m_def.query = [this](const report::Filters&) {
            atRun << pointer();
            if (before)
                before();
            return report::Query{QStringLiteral("SELECT fcs, famount FROM cqsalebill ORDER BY FInterID"), {}};
        };
        connect(this, &ReportWindow::searchRequested, this,
                [this] { guarded([this] { showDefinition(&m_def, filters(), nullptr); }); });
    }
    void runAsOpened() { guarded([this] { showDefinition(&m_def, filters(), nullptr); }); }

    QList<std::optional<Qt::CursorShape>> atRun;
    std::function<void()> before; // what the search does before its statement

private:
    report::Definition m_def;
};

ReportWindow::Options withKinds()
{
    ReportWindow::Options o;
    o.kinds = {QStringLiteral("送货单"), QStringLiteral("退货单")};
    return o;
}

} // namespace

class TestSearchCursor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { QCOMPARE(pointer(), std::nullopt); }
    void everySearchIsBusy_data();
    void everySearchIsBusy();
    void failedSearchGivesThePointerBack();
    void boxAmidASearchShowsTheArrow();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestSearchCursor::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, famount, fqty, FBillStatus, "
                             "FDate) VALUES (1, 1, 1, '甲', 2, 1, '未审核', '2024-03-01')"));
}

void TestSearchCursor::everySearchIsBusy_data()
{
    QTest::addColumn<std::function<void(CursorWindow&)>>("ask");
    QTest::newRow("search button") << std::function<void(CursorWindow&)>(
        [](CursorWindow& w) { QTest::mouseClick(w.sbsearch, Qt::LeftButton); });
    QTest::newRow("Enter in the to-date") << std::function<void(CursorWindow&)>([](CursorWindow& w) {
        w.dtpto->setFocus();
        QTest::keyClick(w.dtpto, Qt::Key_Return);
    });
    QTest::newRow("quick date") << std::function<void(CursorWindow&)>(
        [](CursorWindow& w) { w.pmdate->actions().constFirst()->trigger(); });
    QTest::newRow("another kind") << std::function<void(CursorWindow&)>([](CursorWindow& w) {
        w.edtype->setCurrentIndex(1);
        emit w.edtype->activated(1);
    });
    QTest::newRow("run on opening") << std::function<void(CursorWindow&)>([](CursorWindow& w) { w.runAsOpened(); });
}

void TestSearchCursor::everySearchIsBusy()
{
    QFETCH(std::function<void(CursorWindow&)>, ask);
    CursorWindow window(withKinds());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ask(window);
    // The run makes its statement more than once (the list, then its count);
    // a key's search runs once the key has been delivered.
    QTRY_VERIFY(!window.atRun.isEmpty());
    for (const std::optional<Qt::CursorShape>& shape : std::as_const(window.atRun))
        QCOMPARE(shape, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    QCOMPARE(pointer(), std::nullopt);
    QCOMPARE(window.lastRowCount(), 2); // the line and the footer
}

void TestSearchCursor::failedSearchGivesThePointerBack()
{
    MsgBoxRecorder boxes;
    CursorWindow window(withKinds());
    window.show();
    window.before = [] { throw DbError(QStringLiteral("查询失败"), QString()); };
    QTest::mouseClick(window.sbsearch, Qt::LeftButton);
    QCOMPARE(window.atRun.size(), 1);
    QCOMPARE(boxes.shown.size(), size_t(1)); // the failure told once
    QCOMPARE(pointer(), std::nullopt);
}

void TestSearchCursor::boxAmidASearchShowsTheArrow()
{
    CursorWindow window(withKinds());
    window.show();
    std::optional<Qt::CursorShape> underBox;
    window.before = [&underBox] {
        QTimer::singleShot(0, [&underBox] {
            underBox = pointer();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        MsgBox::information(nullptr, QStringLiteral("请先选择客户"));
    };
    QTest::mouseClick(window.sbsearch, Qt::LeftButton);
    QCOMPARE(underBox, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
    QCOMPARE(window.atRun.first(), std::optional<Qt::CursorShape>(Qt::WaitCursor));
}

QTEST_MAIN(TestSearchCursor)
#include "tst_db_searchcursor.moc"
