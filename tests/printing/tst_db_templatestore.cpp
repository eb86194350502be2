// Template records and their staging as files: names that cannot leave
// template/, names compared without letter case, and staging that reports
// failure and never loses the user's file.

#include "PrintTestKit.h"

#include "AppHome.h"
#include "BillParas.h"
#include "DefaultTemplates.h"
#include "TemplateStore.h"
#include "TestDb.h"
#include "reportengine/ReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The database is created once and its default templates are copied into memory; after that init()
// empties the table before each test. Tests therefore insert the records they need, and only the
// test of the defaults works from the copies.
class TestTemplateStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // Shared by several tests for the whole run, so each file in it needs its own name. The folder
    // is deleted with this object.
    QTemporaryDir m_dir;
    // What the creator wrote, read before the tests empty the table.
    QList<TemplateRow> m_defaults;
    // Content by template name, kept beside m_defaults because the rows themselves are used here
    // only for name, function and description.
    QHash<QString, QByteArray> m_defaultTexts;

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed open marks the test as failed but returns only from this helper.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // 0 asks for the templates of all functions. This has to happen here, since Qt calls
        // init() after initTestCase() and before the first test.
        m_defaults = templates::LoadTemplateList(0);
        for (const TemplateRow& r : m_defaults)
            m_defaultTexts.insert(r.fileName, templates::TemplateContent(r.fileName));
    }
    void cleanupTestCase() { m_db.reset(); }
    void init() { sql::exec(QStringLiteral("delete from cq_doc_template")); }

    void templateNames_data();
    void templateNames();
    void workFileStaysInsideTemplateFolder();
    void namesComparedWithoutCase();
    void stagingWritesTheStoredContent();
    void stagingWithoutContentKeepsTheFile();
    void uploadStoresTheFile();
    void uploadOfAMissingFileFails();
    void listInChooserOrder();
    void defaultsForEveryPrintFunction();
};

void TestTemplateStore::templateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "送货单A4" << true;
    // Outer blanks are accepted because they are trimmed when the file name is formed.
    QTest::newRow("blanks around") << "  送货单  " << true;
    QTest::newRow("brackets and x") << "送货单(三联241x93)" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("parent folder") << "../送货单" << false;
    // Two dots are refused even without a separator, so the rule does not depend on what surrounds
    // them.
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "..\\..\\win" << false;
    // A colon would make Windows read the start as a drive.
    QTest::newRow("drive") << "C:送货单" << false;
    QTest::newRow("star") << "a*" << false;
    QTest::newRow("question") << "a?" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("angle") << "a<b>" << false;
    QTest::newRow("pipe") << "a|b" << false;
    QTest::newRow("control") << QStringLiteral("a\tb") << false;
    // 101 characters are refused. The longest accepted length is not pinned down by these rows.
    QTest::newRow("too long") << QString(101, QLatin1Char('x')) << false;
}

void TestTemplateStore::templateNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(templates::IsValidTemplateName(name), valid);
    // An empty path is how WorkFile() reports a bad name, so the two functions must agree on every
    // row.
    QCOMPARE(templates::WorkFile(name).isEmpty(), !valid);
}

void TestTemplateStore::workFileStaysInsideTemplateFolder()
{
    const QString path = templates::WorkFile(QStringLiteral(" 送货单 "));
    QCOMPARE(path, AppHome::file(QStringLiteral("template/送货单.grf")));
    // A record whose name would leave the folder is never staged.
    const qint64 id = templates::InsertTemplate(QStringLiteral("x"), 103, QString());
    // The record is created under a valid name and renamed by SQL, which puts a bad name into the
    // table without going through the template functions.
    sql::exec(QStringLiteral("update cq_doc_template set FName = '../escape', FContent = :c where FItemID = :id"),
              {{"c", QByteArray("{}")}, {"id", id}});
    QVERIFY(!ExtractTemplateFile(QStringLiteral("../escape")));
    // template/../escape.grf would resolve to the home folder itself, so that is where a stray
    // file would appear.
    QVERIFY(!QFile::exists(AppHome::path() + QStringLiteral("/escape.grf")));
}

void TestTemplateStore::namesComparedWithoutCase()
{
    const qint64 a = templates::InsertTemplate(QStringLiteral("A4送货单"), 103, QStringLiteral("说明"));
    // Id 0 leaves no record out of the comparison, as for a new template. Passing a record's own
    // id lets it keep its name or change only the letter case.
    QVERIFY(templates::TemplateNameUsed(QStringLiteral("a4送货单"), 0));
    QVERIFY(templates::TemplateNameUsed(QStringLiteral(" A4送货单 "), 0));
    // The record itself does not block keeping its name.
    QVERIFY(!templates::TemplateNameUsed(QStringLiteral("a4送货单"), a));
    QVERIFY(!templates::TemplateNameUsed(QStringLiteral("A5送货单"), 0));
    QCOMPARE(templates::TemplateDescription(a), QStringLiteral("说明"));
}

void TestTemplateStore::stagingWritesTheStoredContent()
{
    const QByteArray content = report::ReportTemplate().toText();
    templates::InsertTemplate(QStringLiteral("Bill"), 103, QString());
    const QString source = m_dir.filePath(QStringLiteral("source.grf"));
    write(source, content);
    QVERIFY(FileToTemplate(QStringLiteral("bill"), source)); // any letter case finds it
    QCOMPARE(templates::TemplateContent(QStringLiteral("BILL")), content);
    QVERIFY(ExtractTemplateFile(QStringLiteral("bill")));
    // The path is asked for in the same spelling as the staging call, because the file system may
    // distinguish letter case even though the record lookup does not.
    QCOMPARE(read(templates::WorkFile(QStringLiteral("bill"))), content);
}

void TestTemplateStore::stagingWithoutContentKeepsTheFile()
{
    templates::InsertTemplate(QStringLiteral("空模板"), 103, QString());
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine.grf"));
    const QByteArray before("the user's own template, byte for byte\n\x01\x02");
    write(mine, before);
    // Two ways to fail are covered: a record without content here, and no record at all below. The
    // target must not be opened for writing before the content is known to exist, or the user's
    // file would already be truncated.
    QVERIFY(!TemplateToFile(QStringLiteral("空模板"), mine));
    QCOMPARE(read(mine), before);
    QVERIFY(!TemplateToFile(QStringLiteral("没有这个模板"), mine));
    QCOMPARE(read(mine), before);
    // Nothing was left beside it either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.grf")});
}

void TestTemplateStore::uploadStoresTheFile()
{
    templates::InsertTemplate(QStringLiteral("T1"), 103, QString());
    const QString file = m_dir.filePath(QStringLiteral("t1.grf"));
    // A short but recognisable template that the writer did not produce, so the comparison shows
    // that the file is stored as it is.
    write(file, QByteArray("{\"format\":\"merlo-report\",\"version\":1}"));
    QVERIFY(StoreTemplateFile(file, QStringLiteral("T1")));
    QCOMPARE(templates::TemplateContent(QStringLiteral("T1")), read(file));
}

void TestTemplateStore::uploadOfAMissingFileFails()
{
    templates::InsertTemplate(QStringLiteral("T2"), 103, QString());
    // StoreTemplateFile() takes the file first and FileToTemplate() the name first. Both are
    // strings, so swapped arguments would still compile.
    QVERIFY(!StoreTemplateFile(m_dir.filePath(QStringLiteral("none.grf")), QStringLiteral("T2")));
    const QString empty = m_dir.filePath(QStringLiteral("empty.grf"));
    write(empty, QByteArray());
    // A file of zero bytes counts as a failure too, so an upload cannot blank a record.
    QVERIFY(!FileToTemplate(QStringLiteral("T2"), empty));
    QVERIFY(templates::TemplateContent(QStringLiteral("T2")).isEmpty());
    const QString good = m_dir.filePath(QStringLiteral("good.grf"));
    write(good, report::ReportTemplate().toText());
    QString reason;
    // The file is a good one, so the missing record is the only possible reason for the refusal.
    QVERIFY(!FileToTemplate(QStringLiteral("没有记录"), good, &reason));
    QCOMPARE(reason, QStringLiteral("没有名为【没有记录】的打印模板。"));
    // A file that is no template does not replace stored content.
    QVERIFY(FileToTemplate(QStringLiteral("T2"), good));
    const QString text = m_dir.filePath(QStringLiteral("text.grf"));
    write(text, QByteArray("[Page]\nPaper=A4\n"));
    QVERIFY(!FileToTemplate(QStringLiteral("T2"), text, &reason));
    QCOMPARE(reason, QStringLiteral("文件【text.grf】不是本系统的打印模板，无法打开。"));
    QVERIFY(!StoreTemplateFile(text, QStringLiteral("T2")));
    QCOMPARE(templates::TemplateContent(QStringLiteral("T2")), read(good));
    // A file of gigabytes is refused by its size, never read (a sparse one
    // here: reading it whole would take seconds and its size in memory).
    const QString huge = m_dir.filePath(QStringLiteral("huge.grf"));
    write(huge, report::ReportTemplate().toText());
    // 3ll << 30 is 3,221,225,472 bytes, far over the 32 MB limit and too large for a 32-bit int,
    // hence the long long. The file still begins with a valid template, so only its size can cause
    // the refusal.
    QVERIFY(QFile::resize(huge, 3ll << 30));
    QVERIFY(!FileToTemplate(QStringLiteral("T2"), huge, &reason));
    QCOMPARE(reason, QStringLiteral("模板文件过大（超过 32 MB），不是打印模板。"));
    QCOMPARE(templates::TemplateContent(QStringLiteral("T2")), read(good));
}

void TestTemplateStore::listInChooserOrder()
{
    // Inserted as b, c, a, so that neither name order nor plain insertion order over all functions
    // would pass the checks.
    templates::InsertTemplate(QStringLiteral("b"), 103, QStringLiteral("二"));
    templates::InsertTemplate(QStringLiteral("c"), 102, QString());
    templates::InsertTemplate(QStringLiteral("a"), 103, QStringLiteral("一"));
    const QList<TemplateRow> rows = templates::LoadTemplateList(103);
    QCOMPARE(rows.size(), 2);
    // Within one function the order of creation counts: b stays before a.
    QCOMPARE(rows[0].fileName, QStringLiteral("b"));
    QCOMPARE(rows[1].fileName, QStringLiteral("a"));
    QCOMPARE(rows[1].description, QStringLiteral("一"));
    QCOMPARE(templates::LoadTemplateList(0).size(), 3);
    // Across functions the lower number comes first, although this record was inserted second.
    QCOMPARE(templates::LoadTemplateList(0).first().gongneng, 102);
    QVERIFY(templates::LoadTemplateList(151).isEmpty());
}

void TestTemplateStore::defaultsForEveryPrintFunction()
{
    // Every kind's print function (its type id) and the customer statement's,
    // a function of no kind.
    QList<int> functions{1001};
    for (const BillKindDef& k : billKinds())
        functions << k.typeId;
    for (int f : functions) {
        QList<TemplateRow> rows;
        // Filters the copy in memory, because the table is already empty when this test runs.
        for (const TemplateRow& r : m_defaults) {
            if (r.gongneng == f)
                rows << r;
        }
        QVERIFY2(!rows.isEmpty(), qPrintable(QString::number(f)));
        for (const TemplateRow& r : rows) {
            const QByteArray text = m_defaultTexts.value(r.fileName);
            const report::ReportTemplate t = report::ReportTemplate::fromText(text, r.fileName);
            QVERIFY(t.hasDetailGrid);
            QVERIFY(!t.detailGrid.columns.isEmpty());
            // The grid fills the form without running past its right margin.
            QVERIFY2(t.detailGrid.width() <= t.page.contentRect().width() + 0.01, qPrintable(r.fileName));
        }
    }
    QList<TemplateRow> notes;
    for (const TemplateRow& r : m_defaults) {
        if (r.gongneng == 103)
            notes << r;
    }
    QCOMPARE(notes.size(), 3);
    const report::ReportTemplate form = report::ReportTemplate::fromText(m_defaultTexts.value(notes.first().fileName),
                                                                         notes.first().fileName);
    // The first template listed for function 103 has to be the 241 x 93 form, so both the creation
    // order and the page size of the defaults matter.
    QCOMPARE(form.page.pageSize(), QSizeF(241, 93));
}

// Only a QCoreApplication is created here, so tests in this class must not use widgets.
QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_db_templatestore.moc"
