// The batch window of delivery notes: which notes each mode lists, the
// maker filter, the footer, batch signing back, and batch printing on the
// designated template through the test print queue (one job per note, each
// with its own capital digits) or through the print chooser.

#include "../printing/PrintTestKit.h"

#include "BillParas.h"
#include "BillPrintData.h"
#include "MsgBox.h"
#include "SaleBatch.h"
#include "TemplateStore.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "reportengine/ReportTemplate.h"
#include "uniBillPrintSelect.h"
#include "uniSaleBatch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPrinterInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using salebatch::Mode;

namespace {

// The day most notes here are dated, and the default for both ends of the date range in Batch, so
// a note on kDay is listed without further setup. modesList alone dates notes later, by one or two
// days, to try the end of the range.
const QDate kDay(2024, 5, 6);

// One delivery-note line; a note of several lines repeats its header.
void noteLine(qint64 id, int entry, const QDate& date, const QString& customer, const QString& status, double qty,
              double amount, const QString& maker = QStringLiteral("系统管理员"), int ftype = 1)
{
    // The number, model and memo are built from the arguments: noteLine(1, 2, ...) stores "XS-1",
    // "铜芯电缆-2" and "备注1". Checks on those texts elsewhere depend on these patterns. The id is
    // given by the caller, so tests can name the notes they expect.
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fxinghao, fqty, "
                             "famount, fzhidan, FBillStatus, fmemo) VALUES (:id, :e, :t, :no, :d, :cs, :m, :q, :a, "
                             ":zd, :s, :memo)"),
              {{"id", id},
               {"e", entry},
               {"t", ftype},
               {"no", QStringLiteral("XS-%1").arg(id)},
               {"d", date},
               {"cs", customer},
               {"m", QStringLiteral("铜芯电缆-%1").arg(entry)},
               {"q", qty},
               {"a", amount},
               {"zd", maker},
               {"s", status},
               {"memo", QStringLiteral("备注%1").arg(id)}});
}

// Keeps the order of the query's result, so comparing with a literal list checks the sorting as
// well as the selection.
QList<qint64> idsOf(const QList<salebatch::BatchBill>& bills)
{
    QList<qint64> out;
    for (const auto& b : bills)
        out << b.interId;
    return out;
}

// Both texts must match exactly. init() empties piOperation, so a test can compare with absolute
// counts, bearing in mind that opening a window already logs one search.
int logRows(const QString& function, const QString& memo)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f AND FMemo = :m"),
                       {{"f", function}, {"m", memo}})
        .toInt();
}

// Asks the table and not the grid, so it shows what was really stored. It reads a single value;
// the notes it is used on have one line each.
QString state(qint64 id)
{
    return sql::scalar(QStringLiteral("SELECT FBillStatus FROM cqsalebill WHERE FInterID = :id"), {{"id", id}})
        .toString();
}

// A template with the boxed digits, the capital words and the lines' models.
report::ReportTemplate digitTemplate()
{
    report::ReportTemplate t;
    t.page.paper = QSizeF(210, 148);
    t.page.orientation = report::Orientation::Landscape;
    // The parameters take their names from billprint, but the text of the boxes below spells the
    // same names out. A renamed digit has to be changed there too.
    for (const QString& n : billprint::DigitParameterNames())
        t.parameters.append({n, report::Parameter::Type::Text, QStringLiteral("-"), QString()});
    t.parameters.append({QStringLiteral("大写金额"), report::Parameter::Type::Text, QString(), QString()});
    report::Control boxes;
    boxes.rect = QRectF(0, 0, 190, 8);
    // "金额栏" here and "大写" in the next control frame the digits: batchPrintThroughTheQueue looks
    // for the digits between these two words. The brackets and the point vanish there, since it
    // keeps Chinese characters alone. Change this text together with boxesOf in that test.
    boxes.text = QStringLiteral(
        "金额栏:[#亿位#][#千万位#][#百万位#][#十万位#][#万位#][#千位#][#百位#][#十位#][#个位#].[#角位#][#分位#]");
    report::Control words = boxes;
    // Starts at 8, where the boxes end, and reaches down to 16, inside the header height of 18.
    words.rect = QRectF(0, 8, 190, 8);
    words.text = QStringLiteral("大写:[#大写金额#]");
    t.pageHeader.height = 18;
    t.pageHeader.controls << boxes << words;
    t.hasDetailGrid = true;
    report::GridColumn model;
    // The one place where a note's model gets onto the paper. The queue test writes its markers to
    // fxinghao and recognises each job by them, so without this column no job could be told from
    // another.
    model.field = QStringLiteral("产品名称");
    model.caption = QStringLiteral("产品名称");
    model.width = 80;
    t.detailGrid.columns << model;
    return t;
}

// Opens the batch window in one mode and reads it as a user sees it. The mode and both dates are
// set before show(), and the list is filled by the time the constructor returns: the tests read it
// without pressing the search button. Data and SysParas values therefore have to be in place
// before a Batch is made.
struct Batch {
    std::unique_ptr<TfrmSaleBatch> w = std::make_unique<TfrmSaleBatch>();
    Batch(int type, const QDate& from = kDay, const QDate& to = kDay)
    {
        w->l_TYPE = type;
        w->dtpfrom->setDate(from);
        w->dtpto->setDate(to);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    StringGrid& grid() const { return *w->advgrid; }
    // The boundary for the loops below: row 0 holds the captions, rows 1 to footer() - 1 the
    // notes, and the footer row the sums.
    int footer() const { return grid().footerRow(); }
    // Rows without an id are passed over, because an empty list still has one blank row, which
    // toLongLong() would turn into a note 0.
    QList<qint64> listed() const
    {
        QList<qint64> out;
        for (int r = 1; r < footer(); ++r)
            if (!grid().cells(TfrmSaleBatch::ColInterId, r).isEmpty())
                out << grid().cells(TfrmSaleBatch::ColInterId, r).toLongLong();
        return out;
    }
    // Ticks the check box of the note `id` as a click on it does.
    void tick(qint64 id)
    {
        for (int r = 1; r < footer(); ++r) {
            if (grid().cells(TfrmSaleBatch::ColInterId, r).toLongLong() != id)
                continue;
            // The row is found by the hidden id column, so tests need not know the order. The
            // click goes to the viewport, since the cell rectangle is given in its coordinates.
            // The box must end up ticked, so call this on an unticked note.
            const QPoint p = grid().cellRect(TfrmSaleBatch::ColCheck, r).center();
            QTest::mouseClick(grid().view()->viewport(), Qt::LeftButton, {}, p);
            QVERIFY2(grid().checkBoxState(TfrmSaleBatch::ColCheck, r), "the click did not tick the box");
            return;
        }
        QFAIL("note not listed");
    }
    int ticked() const
    {
        int n = 0;
        for (int r = 1; r < footer(); ++r)
            n += grid().hasCheckBox(TfrmSaleBatch::ColCheck, r) && grid().checkBoxState(TfrmSaleBatch::ColCheck, r);
        return n;
    }
};

} // namespace

// The tests share one database. init() runs before each of them, empties the tables they fill and
// puts back the global SysParas fields they change, so they may reuse the ids 1, 2, 3 and run in
// any order.
class TestSaleBatch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Holds the template file of the queue test; the directory is removed with the test object.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // The parameters loaded here are a starting point: init() then overrides the ones the
        // tests depend on.
        LoadSysParas();
        LoadBillTypes();
    }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        for (const char* t : {"cqsalebill", "cqsaleshoukuan", "piOperation"})
            sql::exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        testusers::loginAdmin();
        // An empty ONLYMODULE sends batch printing through the chooser, while a name makes it
        // print directly on that template. Two tests set it, and a value left behind would switch
        // the path for the tests after them.
        SysParas.ONLYMODULE.clear();
        SysParas.PRINTERNAME.clear();
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.priceround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#0.00");
    }

    void modesList_data();
    void modesList();
    void customerAndMakerFilters();
    void windowListAndFooter();
    void footerKeepsTheAmountsDecimals();
    void emptyListHasNoCheckBox();
    void nothingTickedToPrint();
    void batchSignBack();
    void batchPrintThroughTheQueue();
    void missingDesignatedTemplate();
    void batchPrintThroughTheChooser();
    void refusals();
};

// The modes differ in note 2, which is already signed back. Both lists run by date: note 7 is
// stored first but dated a day later, so it comes last.
void TestSaleBatch::modesList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("print: signed back included") << 1 << QList<qint64>{1, 2, 4, 7};
    QTest::newRow("sign back: signed back left out") << 2 << QList<qint64>{1, 4, 7};
}

void TestSaleBatch::modesList()
{
    QFETCH(int, mode);
    QFETCH(QList<qint64>, ids);
    noteLine(7, 1, kDay.addDays(1), QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 2, 10);
    noteLine(1, 2, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 3, 20.5);
    noteLine(2, 1, kDay, QStringLiteral("乙"), QStringLiteral("已签回"), 1, 1);
    noteLine(3, 1, kDay, QStringLiteral("乙"), QStringLiteral("已作废"), 1, 1);
    noteLine(4, 1, kDay.addDays(1), QStringLiteral("丙"), QStringLiteral("已审核"), 1, 1);
    noteLine(5, 1, kDay.addDays(2), QStringLiteral("丙"), QStringLiteral("未审核"), 1, 1); // after the range
    noteLine(6, 1, kDay, QStringLiteral("丙"), QStringLiteral("未审核"), 1, 1, QStringLiteral("系统管理员"),
             2); // a return
    // Both ends of the range count: notes 4 and 7 on its last day are in, note 5 a day later is
    // out. The voided note 3 and the return, note 6, are missing in both modes. An empty customer
    // filters nothing.
    const QList<salebatch::BatchBill> bills = salebatch::QueryBills(Mode(mode), kDay, kDay.addDays(1), QString());
    QCOMPARE(idsOf(bills), ids);
    // One row per note with the sums of its lines.
    QCOMPARE(bills.front().qty, 5.0);
    // Note 1 has two lines: 2 + 3 gives the quantity 5, and 10 + 20.5 gives 30.5. Reading front()
    // relies on the order just checked.
    QCOMPARE(bills.front().amount, 30.5);
    QCOMPARE(bills.front().billNo, QStringLiteral("XS-1"));
    QCOMPARE(bills.front().date, kDay);
}

void TestSaleBatch::customerAndMakerFilters()
{
    noteLine(1, 1, kDay, QStringLiteral("O'Neil 电器"), QStringLiteral("未审核"), 1, 1, QStringLiteral("张三"));
    noteLine(2, 1, kDay, QStringLiteral("乙公司"), QStringLiteral("未审核"), 1, 1, QStringLiteral("李四"));
    noteLine(3, 1, kDay, QStringLiteral("乙公司"), QStringLiteral("已审核"), 1, 1, QStringLiteral("张三"));
    // Surrounding blanks and letter case do not matter. The apostrophe has to reach the query as
    // data, since inside a quoted SQL text it would end the string.
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::Print, kDay, kDay, QStringLiteral("  o'neil 电器 "))), QList<qint64>{1});
    // The whole name has to match: "乙" does not find "乙公司". A text of blanks, as in the check
    // after this, counts as no filter.
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::Print, kDay, kDay, QStringLiteral("乙"))), QList<qint64>{});
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::Print, kDay, kDay, QStringLiteral("  "))), (QList<qint64>{1, 2, 3}));

    // Without the right to see every user's notes only one's own are listed.
    testusers::loginUser({110213, 110216});
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::Print, kDay, kDay, QString())), (QList<qint64>{1, 3}));
    // The filters combine: the customer has notes 2 and 3, and of these the user made out note 3.
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::SignBack, kDay, kDay, QStringLiteral("乙公司"))), QList<qint64>{3});
    testusers::loginUser({110213, 110216, 110218});
    // The added right 110218 is the one difference from the login before, and it brings in note 2,
    // made out by someone else.
    QCOMPARE(idsOf(salebatch::QueryBills(Mode::Print, kDay, kDay, QString())), (QList<qint64>{1, 2, 3}));
}

void TestSaleBatch::windowListAndFooter()
{
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 2, 1234.5);
    noteLine(2, 1, kDay, QStringLiteral("乙"), QStringLiteral("已签回"), 1.5, 7);
    Batch b(1);
    QCOMPARE(b.w->ltitle->text(), QStringLiteral("批量打印 - 送货单"));
    QVERIFY(b.w->pprint->isVisible());
    QVERIFY(!b.w->pqianhui->isVisible());
    QCOMPARE(b.listed(), (QList<qint64>{1, 2}));
    StringGrid& g = b.grid();
    QCOMPARE(g.cells(TfrmSaleBatch::ColDate, 0), QStringLiteral("日期"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColAmount, 0), QStringLiteral("金额"));
    QCOMPARE(g.cells(0, 1), QStringLiteral("1"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColBillNo, 1), QStringLiteral("XS-1"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColDate, 1), QStringLiteral("2024-05-06"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColStatus, 2), QStringLiteral("已签回"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColQty, 1), QStringLiteral("2.00"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColAmount, 1), QStringLiteral("1234.50"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColMemo, 1), QStringLiteral("备注1"));
    QVERIFY(g.isColumnHidden(TfrmSaleBatch::ColInterId));
    QVERIFY(g.isColumnHidden(TfrmSaleBatch::ColUnit));
    // Both patterns "#0.00": three decimals in the footer.
    QCOMPARE(g.cells(TfrmSaleBatch::ColStatus, b.footer()), QStringLiteral("合计"));
    // 2 + 1.5 is 3.5, and 1234.5 + 7 is 1241.5 in the next check.
    QCOMPARE(g.cells(TfrmSaleBatch::ColQty, b.footer()), QStringLiteral("3.500"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColAmount, b.footer()), QStringLiteral("1241.500"));
    QVERIFY(!g.hasCheckBox(TfrmSaleBatch::ColCheck, b.footer()));
    // Opening the window ran one search and logged it. This has to be checked before the search
    // button and the second window below add theirs.
    QCOMPARE(logRows(QStringLiteral("查询"), QStringLiteral("报表查询")), 1);

    b.w->sballyesClick();
    QCOMPARE(b.ticked(), 2);
    b.w->sballnoClick();
    QCOMPARE(b.ticked(), 0);

    // The customer box narrows the list; the sign-back mode leaves out the signed-back note.
    b.w->edcs->setEditText(QStringLiteral("乙"));
    QTest::mouseClick(b.w->sbsearch, Qt::LeftButton);
    QCOMPARE(b.listed(), QList<qint64>{2});
    // A second window starts with its own empty customer box, so note 1 is missing from the
    // filtered list above but present here; note 2 is left out by the mode.
    Batch s(2);
    QCOMPARE(s.w->ltitle->text(), QStringLiteral("批量签回 - 送货单"));
    QVERIFY(!s.w->pprint->isVisible());
    QVERIFY(s.w->pqianhui->isVisible());
    QCOMPARE(s.listed(), QList<qint64>{1});
}

// Amounts kept with four decimals: their sum shows all four, not the three
// the quantity and price patterns give.
void TestSaleBatch::footerKeepsTheAmountsDecimals()
{
    // Must be set before the window opens, because the list is formatted while it is filled.
    SysParas.jineround = QStringLiteral("#0.0000");
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 2, 1234.5678);
    noteLine(2, 1, kDay, QStringLiteral("乙"), QStringLiteral("未审核"), 1.5, 7.0001);
    Batch b(1);
    const StringGrid& g = b.grid();
    QCOMPARE(g.cells(TfrmSaleBatch::ColAmount, 1), QStringLiteral("1234.5678"));
    // 1234.5678 + 7.0001 is 1241.5679; with three decimals it would read 1241.568 and no longer
    // agree with the lines above it. The quantity keeps its three decimals.
    QCOMPARE(g.cells(TfrmSaleBatch::ColAmount, b.footer()), QStringLiteral("1241.5679"));
    QCOMPARE(g.cells(TfrmSaleBatch::ColQty, b.footer()), QStringLiteral("3.500"));
}

void TestSaleBatch::emptyListHasNoCheckBox()
{
    Batch b(1);
    // Captions, one blank row and the footer. The blank row has no box, so ticking all below finds
    // nothing to tick.
    QCOMPARE(b.grid().rowCount(), 3);
    QVERIFY(!b.grid().hasCheckBox(TfrmSaleBatch::ColCheck, 1));
    QCOMPARE(b.grid().cells(TfrmSaleBatch::ColStatus, 2), QStringLiteral("合计"));
    b.w->sballyesClick();
    QCOMPARE(b.ticked(), 0);
}

void TestSaleBatch::nothingTickedToPrint()
{
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    Batch b(1);
    MsgBoxRecorder boxes;
    QTest::mouseClick(b.w->sbbatchprint, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您还没有选择批量打印的单据!")});
    // The request stops before the log row is written, so the log holds no print that did not take
    // place.
    QCOMPARE(logRows(QStringLiteral("打印"), QStringLiteral("批量打印")), 0);
}

void TestSaleBatch::batchSignBack()
{
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    noteLine(2, 1, kDay, QStringLiteral("甲"), QStringLiteral("已审核"), 1, 1);
    noteLine(3, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    noteLine(4, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    noteLine(5, 1, kDay, QStringLiteral("甲"), QStringLiteral("审核中"), 1, 1);
    Batch b(2);
    QCOMPARE(b.listed(), (QList<qint64>{1, 2, 3, 4, 5}));

    // Nothing ticked: no message, still the log row and a new search.
    MsgBoxRecorder boxes;
    QTest::mouseClick(b.w->sbbatchqianhui, Qt::LeftButton);
    QVERIFY(boxes.shown.empty());
    QCOMPARE(logRows(QStringLiteral("签回"), QStringLiteral("批量签回")), 1);

    for (qint64 id : {1, 2, 3, 5})
        b.tick(id);
    // Voided elsewhere after the search: skipped without a word.
    sql::exec(QStringLiteral("UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = 3"));
    // The window still shows note 3 as open and ticked. The outcome below shows that the stored
    // status decides at this moment, not the one listed earlier.
    QTest::mouseClick(b.w->sbbatchqianhui, Qt::LeftButton);
    QVERIFY(boxes.shown.empty());
    QCOMPARE(state(1), QStringLiteral("已签回"));
    QCOMPARE(state(2), QStringLiteral("已签回"));
    QCOMPARE(state(3), QStringLiteral("已作废"));
    QCOMPARE(state(4), QStringLiteral("未审核")); // not ticked
    QCOMPARE(state(5), QStringLiteral("审核中")); // only the two states are signed back
    // One row for the click with nothing ticked and one for this click: the log counts batches,
    // not notes.
    QCOMPARE(logRows(QStringLiteral("签回"), QStringLiteral("批量签回")), 2);
    // The signed notes drop out; nothing is ticked any more.
    QCOMPARE(b.listed(), (QList<qint64>{4, 5}));
    QCOMPARE(b.ticked(), 0);
}

void TestSaleBatch::batchPrintThroughTheQueue()
{
    // This test needs a real queue and fails, rather than being skipped, when none is configured.
    QVERIFY2(!printtest::testPrinter().isEmpty(), "MERLO_TEST_PRINTER is not set: source the test printer settings");
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(printtest::testPrinter()));
    // The designated template, stored in the database.
    const QString name = QStringLiteral("批量金额栏");
    const QString file = m_dir.filePath(QStringLiteral("digits.grf"));
    {
        // The inner block closes the file and so flushes it before FileToTemplate reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(digitTemplate().toText());
    }
    // init() does not touch this table, so a template of the same name is removed here before the
    // new one is stored.
    sql::exec(QStringLiteral("DELETE FROM cq_doc_template WHERE FName = :n"), {{"n", name}});
    templates::InsertTemplate(name, 103, QString());
    QVERIFY(FileToTemplate(name, file));
    // The blanks around the name check that it is trimmed before the template is looked up.
    SysParas.ONLYMODULE = QStringLiteral(" ") + name + QStringLiteral(" ");
    SysParas.PRINTERNAME = printtest::testPrinter();

    // Markers of this run only (several programs print on the queue at once).
    QString run;
    const QString digits = QStringLiteral("零一二三四五六七八九");
    // Each digit becomes a Chinese numeral, so the marker survives in the queue's text: a process
    // id 4217 and a random 36 give "四二一七三六".
    for (const QChar c : QString::number(QCoreApplication::applicationPid())
                             + QString::number(QRandomGenerator::global()->bounded(1000)))
        run += digits.at(c.digitValue());
    // The longest amount goes first: 1234.5 fills six boxes, 7 three and 56.1 four. Boxes not
    // cleared between notes would leave the "壹贰叁" of the first in front of the "柒" of the second.
    const QList<double> totals{1234.5, 7, 56.1};
    // The queue's text keeps the Chinese characters only: the boxes of a
    // note, then its words. A digit left over from the note before would
    // show up between "金额栏" and "大写".
    const QStringList boxesOf{QStringLiteral("金额栏壹贰叁肆伍零大写"), QStringLiteral("金额栏柒零零大写"),
                              QStringLiteral("金额栏伍陆壹零大写")};
    const QStringList wordsOf{QStringLiteral("壹仟贰佰叁拾肆元伍角整"), QStringLiteral("柒元整"),
                              QStringLiteral("伍拾陆元壹角整")};
    QStringList markers;
    for (int i = 0; i < 3; ++i) {
        noteLine(i + 1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, totals[i]);
        markers << QStringLiteral("批印") + run + QStringLiteral("甲乙丙").at(i);
        // noteLine derives the model from the entry number, so the marker is written over it
        // afterwards. It must be there before the window opens and prints.
        sql::exec(QStringLiteral("UPDATE cqsalebill SET fxinghao = :m WHERE FInterID = :id"),
                  {{"m", markers.back()}, {"id", i + 1}});
    }
    noteLine(4, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 99);
    Batch b(1);
    for (qint64 id : {1, 2, 3})
        b.tick(id);
    MsgBoxRecorder boxes;
    QTest::mouseClick(b.w->sbbatchprint, Qt::LeftButton);
    QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
    for (int i = 0; i < 3; ++i) {
        const QString pdf = printtest::waitForPrintedFile(markers[i]);
        QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("no job of note %1").arg(i + 1)));
        const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
        QString chinese;
        // Keeps the characters from U+4E00 to U+9FFF, which drops the brackets and the point
        // between the digits.
        for (const QChar c : text)
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
                chinese += c;
        QVERIFY2(chinese.contains(boxesOf[i]), qPrintable(text));
        QVERIFY2(text.contains(wordsOf[i]), qPrintable(text));
        for (int j = 0; j < 3; ++j)
            QCOMPARE(text.contains(markers[j]), i == j); // one job per note
    }
    QCOMPARE(logRows(QStringLiteral("打印"), QStringLiteral("批量打印")), 1);
    // Printing changes no note, and the new list is unticked.
    QCOMPARE(state(1), QStringLiteral("未审核"));
    QCOMPARE(b.listed(), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(b.ticked(), 0);
}

void TestSaleBatch::missingDesignatedTemplate()
{
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1);
    SysParas.ONLYMODULE = QStringLiteral("已删除的模板");
    Batch b(1);
    b.tick(1);
    // Opening the window has already logged a search, so the later check compares with this count
    // and not with zero.
    const int searches = logRows(QStringLiteral("查询"), QStringLiteral("报表查询"));
    int printed = 0;
    // Takes the place of the printer and reports success, so a report sent in spite of the missing
    // template would be counted.
    b.w->directSink = [&](report::Report&) { return ++printed > 0; };
    MsgBoxRecorder boxes;
    QTest::mouseClick(b.w->sbbatchprint, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                "打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。")});
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Warning);
    QCOMPARE(printed, 0);
    QCOMPARE(logRows(QStringLiteral("打印"), QStringLiteral("批量打印")), 0);
    // No new search either: the tick stays.
    QCOMPARE(logRows(QStringLiteral("查询"), QStringLiteral("报表查询")), searches);
    QCOMPARE(b.ticked(), 1);
}

void TestSaleBatch::batchPrintThroughTheChooser()
{
    for (qint64 id : {1, 2, 3})
        noteLine(id, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 10 * id);
    Batch b(1);
    // Ticked from the bottom up on purpose: the ids handed over must follow the list, not the
    // order of the clicks.
    b.tick(3);
    b.tick(1);
    // "unset", and -1 for the preview below, are values the window would not pass, so the checks
    // prove that it really filled these fields.
    QString ids, interId = QStringLiteral("unset");
    int gongneng = 0, preview = -1;
    b.w->runChooser = [&](Tfrmbillprintselect& c) {
        ids = c.l_IDs;
        interId = c.l_InterID;
        gongneng = c.l_GongnengID;
        preview = c.l_IfPreview;
    };
    QTest::mouseClick(b.w->sbbatchprint, Qt::LeftButton);
    QCOMPARE(ids, QStringLiteral("1,3")); // top to bottom
    QVERIFY(interId.isEmpty());
    QCOMPARE(gongneng, 103);
    QCOMPARE(preview, 0);
    QCOMPARE(logRows(QStringLiteral("打印"), QStringLiteral("批量打印")), 1);
    QCOMPARE(b.ticked(), 0);
}

void TestSaleBatch::refusals()
{
    // The maker is the name the test user logs in under. Without the right to see other users'
    // notes, a note of another maker would not be listed and could not be ticked.
    noteLine(1, 1, kDay, QStringLiteral("甲"), QStringLiteral("未审核"), 1, 1, QStringLiteral("张三"));
    testusers::loginUser({110210});
    Batch b(1);
    b.tick(1);
    MsgBoxRecorder boxes;
    const QString refused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
    QTest::mouseClick(b.w->sbbatchprint, Qt::LeftButton);
    // The button sits on a panel hidden in print mode, where a mouse click would not reach it, so
    // its handler is called directly to show that it checks the right itself.
    b.w->sbbatchqianhuiClick(); // its panel belongs to the other mode
    QTest::mouseClick(b.w->sbexcel, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{refused, refused, refused}));
    QCOMPARE(state(1), QStringLiteral("未审核"));
    QCOMPARE(logRows(QStringLiteral("签回"), QStringLiteral("批量签回")), 0);
    QVERIFY(b.w->sbexcel->isEnabled());
}

// The class is declared in this source file, so the output of moc has to be included after it for
// its slots to be found.
QTEST_MAIN(TestSaleBatch)
#include "tst_db_salebatch.moc"
