// Print parameters: the checks of the dialog "打印参数", their keys, and a
// letterhead text with a quote printed as typed.

#include "PrintTestKit.h"

#include "BillPrinter.h"
#include "PrintParaStore.h"
#include "TestDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace printtest;

// Checks the print-parameter store and that its values reach the printed letterhead unchanged. The
// data-driven tests call CheckPara and IsValidParaName directly; the others save through SavePara
// and read back with LoadPara, SQL or the text of an exported PDF. They share one database. Qt
// Test runs the slots in declaration order, and that order matters: refusals relies on the rows
// with keys up to 3 that a new TestDb holds, while later tests empty cqprintpara and do not
// restore it.
class TestPrintParas : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    void refusals_data();
    void refusals();
    void paraNames_data();
    void paraNames();
    void firstRowInEmptyTable();
    void editKeepsItsKey();
    void quoteInLetterheadPrints();
};

void TestPrintParas::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString used = QStringLiteral("【参数名称】已经使用，请重新输入！");
    QTest::newRow("empty name") << ""
                                << "x" << qint64(0) << "必须输入参数名称！"
                                << "name";
    QTest::newRow("blank name") << "   "
                                << "x" << qint64(0) << "必须输入参数名称！"
                                << "name";
    QTest::newRow("blank text") << "电话"
                                << "  \n " << qint64(0) << "必须输入打印文本！"
                                << "value";
    QTest::newRow("reserved") << "空白内容"
                              << "x" << qint64(0) << "参数名称【空白内容】为系统内置参数，不能使用，请更改！"
                              << "name";
    QTest::newRow("reserved with blanks")
        << "  空白内容 "
        << "x" << qint64(0) << "参数名称【空白内容】为系统内置参数，不能使用，请更改！"
        << "name";
    QTest::newRow("taken") << "公司名称"
                           << "x" << qint64(0) << used << "name";
    // The stored name is FAX, inserted by refusals(), so names are compared without regard to
    // case.
    QTest::newRow("taken in other case") << "Fax"
                                         << "x" << qint64(0) << used << "name";
    // Key 1 belongs to 公司名称, as the next row shows: its own name passes under that key, another
    // row's name does not.
    QTest::newRow("another row's name") << "公司地址"
                                        << "x" << qint64(1) << used << "name";
    // An empty message means accepted, and then no box is named either.
    QTest::newRow("own name kept") << "公司名称"
                                   << "x" << qint64(1) << ""
                                   << "";
    QTest::newRow("new free name") << "开户银行"
                                   << "工商银行" << qint64(0) << ""
                                   << "";
    QTest::newRow("not a field name") << "a'b"
                                      << "x" << qint64(0)
                                      << "参数名称只能由文字、数字和下划线组成，不能以数字开头，最多50个字符，请更改！"
                                      << "name";
}

void TestPrintParas::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(qint64, itemId);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Keys up to 3 stay; row 4 is rebuilt for each data row, so the FAX row exists once whatever
    // ran before.
    sql::exec(QStringLiteral("delete from cqprintpara where FItemID > 3"));
    sql::exec(
        QStringLiteral("insert into cqprintpara (FItemID, FName, FValue, FHide, FIndex) values (4, 'FAX', '1', 0, 4)"));
    QString box;
    QCOMPARE(printparas::CheckPara(name, value, itemId, &box), message);
    QCOMPARE(box, focus);
}

void TestPrintParas::paraNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Chinese") << "公司名称" << true;
    QTest::newRow("latin and digits") << "Tel_2" << true;
    QTest::newRow("underscore first") << "_x" << true;
    QTest::newRow("digit first") << "2号" << false;
    QTest::newRow("blank inside") << "公司 名称" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("double quote") << "a\"b" << false;
    QTest::newRow("comma") << "a,b" << false;
    // The limit counts characters, not bytes: this character takes three bytes in UTF-8, so the 50
    // accepted here are 150 bytes.
    QTest::newRow("50 characters") << QString(50, QChar(0x540D)) << true;
    QTest::newRow("51 characters") << QString(51, QChar(0x540D)) << false;
}

void TestPrintParas::paraNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(printparas::IsValidParaName(name), valid);
}

void TestPrintParas::firstRowInEmptyTable()
{
    sql::exec(QStringLiteral("delete from cqprintpara"));
    // Key 0 adds a row. In the empty table it gets key 1 and FIndex 1, the next one 2 and 2; name
    // and text are stored without the blanks around them.
    QCOMPARE(printparas::SavePara(0, QStringLiteral(" 电话 "), QStringLiteral(" 0571-1234 ")), qint64(1));
    QCOMPARE(count(QStringLiteral("select FIndex from cqprintpara where FItemID = 1")), 1);
    const printparas::PrintPara p = printparas::LoadPara(1);
    QCOMPARE(p.name, QStringLiteral("电话"));
    QCOMPARE(p.value, QStringLiteral("0571-1234"));
    QCOMPARE(printparas::SavePara(0, QStringLiteral("传真"), QStringLiteral("1")), qint64(2));
    QCOMPARE(count(QStringLiteral("select FIndex from cqprintpara where FItemID = 2")), 2);
}

void TestPrintParas::editKeepsItsKey()
{
    sql::exec(QStringLiteral("delete from cqprintpara"));
    printparas::SavePara(0, QStringLiteral("电话"), QStringLiteral("1"));
    // A key other than 0 changes that row: the same key comes back and the count stays 1, so no
    // second row was added.
    QCOMPARE(printparas::SavePara(1, QStringLiteral("联系电话"), QStringLiteral("2")), qint64(1));
    QCOMPARE(count(QStringLiteral("select count(*) from cqprintpara")), 1);
    QCOMPARE(printparas::LoadPara(1).name, QStringLiteral("联系电话"));
}

void TestPrintParas::quoteInLetterheadPrints()
{
    sql::exec(QStringLiteral("delete from cqprintpara"));
    printparas::SavePara(0, QStringLiteral("公司名称"), QStringLiteral("O'Neil 电缆"));
    printparas::SavePara(0, QStringLiteral("公司地址"), QStringLiteral("杭州市\"滨江\"路 1 号"));
    // This text closes a quoted SQL string and adds a statement. Stored as plain data it prints as
    // typed, and the sale bill added below can still be counted at the end.
    printparas::SavePara(0, QStringLiteral("联系方式"), QStringLiteral("0571-'); drop table cqsalebill; --"));
    sql::exec(QStringLiteral("delete from cqsalebill"));
    addNote({.interId = 9}, {100});
    BillPrinter p;
    QString message;
    QVERIFY(p.LoadTemplate(QStringLiteral("送货单(三联241x93)"), &message));
    // The template is loaded before PrepareBill, which takes the note's key as text; the export
    // then carries the letterhead rows saved above.
    p.PrepareBill(103, 0, QStringLiteral("9"), QString());
    const QString pdf = m_dir.filePath(QStringLiteral("oneil.pdf"));
    p.report().ExportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("O'Neil 电缆")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("杭州市\"滨江\"路 1 号")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("drop table cqsalebill")));
    QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill")), 1);
}

QTEST_MAIN(TestPrintParas)
#include "tst_db_printparas.moc"
