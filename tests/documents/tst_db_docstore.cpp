// The document store's logic on the database: classes and their order,
// name checks, viewer lists and the search, storing a document with its file.
#include "DocStore.h"
#include "DocTestKit.h"
#include "TestDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace dockit;

// Checks the docs functions directly on a test database, with no window involved. The tests share
// one database; init() empties the document, class and user tables and logs in an administrator,
// so that IDs and counts can be predicted. Rights depend on the global login, so a test of viewer
// lists calls logIn() and then repeats its queries as that user. Rows are written either through
// docs, where storing is the subject, or through the dockit helpers, where just the state matters.
class TestDocStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // With the users gone as well, a name added by one test can be added again by the next,
        // and lookups by name find a single row.
        for (const char* table : {"cq_doc_doc", "cq_doc_doc_class", "cq_user"})
            sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        addUser(QStringLiteral("系统管理员"), true);
        logIn(QStringLiteral("系统管理员"));
    }

    void classesTakeTheNextIdAndIndexAmongSiblings()
    {
        const qint32 a = docs::AddClass(0, QStringLiteral("合同"));
        const qint32 b = docs::AddClass(0, QStringLiteral("证书"));
        // The class table was emptied by init(), so the first two IDs are 1 and 2. IDs run over
        // the whole table, while the indexes below start again under each parent.
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        const qint32 s1 = docs::AddClass(a, QStringLiteral("2024"));
        const qint32 s2 = docs::AddClass(a, QStringLiteral("2025"));
        const qint32 t1 = docs::AddClass(b, QStringLiteral("质检"));
        // Reads the stored index straight from the table, so the check doesn't lean on the docs
        // functions under test.
        auto index = [](qint32 id) {
            return count(QStringLiteral("SELECT FIndex FROM cq_doc_doc_class WHERE FClassID = :id"),
                         {{QStringLiteral("id"), id}});
        };
        QCOMPARE(index(a), 1);
        QCOMPARE(index(b), 2);
        QCOMPARE(index(s1), 1);
        QCOMPARE(index(s2), 2);
        QCOMPARE(index(t1), 1); // the first of its own top class
        QCOMPARE(docs::LoadClass(s2)->parentId, a);
        QCOMPARE(docs::LoadClass(s2)->permission, QString());

        // A moved sub-class keeps its index and takes its documents along.
        const qint64 doc = addDoc(s2, QStringLiteral("价格表"), QStringLiteral("p.xls"), "x");
        docs::UpdateSubClass(s2, b, QStringLiteral("2025年"));
        QCOMPARE(docs::LoadClass(s2)->parentId, b);
        QCOMPARE(docs::LoadClass(s2)->name, QStringLiteral("2025年"));
        QCOMPARE(index(s2), 2);
        // The document points at the sub-class, whose ID does not change in the move, so its own
        // parent stays the same.
        QCOMPARE(docs::LoadDocument(doc)->parentId, s2);
        // Two sub-classes were under a and one under b; the move makes that one and two.
        QCOMPARE(docs::SubClassCount(a), 1);
        QCOMPARE(docs::SubClassCount(b), 2);
        QCOMPARE(docs::DocumentCount(s2), 1);
    }

    void nameChecks()
    {
        const qint32 top = docs::AddClass(0, QStringLiteral("Finance"));
        const qint32 sub = docs::AddClass(top, QStringLiteral("Bank"));
        const qint32 other = docs::AddClass(0, QStringLiteral("其它"));
        // Top classes: the exact text is taken, another letter case is free; the class itself never counts.
        QVERIFY(docs::TopClassNameUsed(QStringLiteral("Finance")));
        QVERIFY(!docs::TopClassNameUsed(QStringLiteral("FINANCE")));
        // The second argument leaves out the class being edited, so saving it under its present
        // name is not refused.
        QVERIFY(!docs::TopClassNameUsed(QStringLiteral("Finance"), top));
        // Bank exists, but as a sub-class, and those don't count among the top classes.
        QVERIFY(!docs::TopClassNameUsed(QStringLiteral("Bank")));
        // Sub-classes: unique among the sub-classes of one top class.
        QVERIFY(docs::SubClassNameUsed(QStringLiteral("Bank"), top));
        QVERIFY(!docs::SubClassNameUsed(QStringLiteral("Bank"), top, sub));
        QVERIFY(!docs::SubClassNameUsed(QStringLiteral("Bank"), other));
        // Finance is stored with parent 0, yet asking for the sub-classes of 0 must not find it:
        // top classes have their own check.
        QVERIFY(!docs::SubClassNameUsed(QStringLiteral("Finance"), 0));
        // Documents: unique in any letter case over every class.
        const qint64 d = addDoc(sub, QStringLiteral("Contract A"), QStringLiteral("a.pdf"), "x");
        QVERIFY(docs::DocumentNameUsed(QStringLiteral("contract a")));
        QVERIFY(docs::DocumentNameUsed(QStringLiteral("CONTRACT A")));
        QVERIFY(!docs::DocumentNameUsed(QStringLiteral("contract a"), d));
        QVERIFY(!docs::DocumentNameUsed(QStringLiteral("Contract B")));
        // The % is compared as plain text. Read as a wildcard it would match Contract A and report
        // the name as used.
        QVERIFY(!docs::DocumentNameUsed(QStringLiteral("Contract %")));
    }

    void viewerListsAndTheSearch()
    {
        const qint64 li = addUser(QStringLiteral("李四"));
        const qint64 wang = addUser(QStringLiteral("王五"));
        addUser(QStringLiteral("管理员二"), true);
        // Class 1 is for wang, its sub-class 2 for li, and class 3 has no list, which leaves it
        // open to everybody.
        addClass(1, 0, QStringLiteral("合同"), 1, QString::number(wang));
        addClass(2, 1, QStringLiteral("2024合同"), 1, QString::number(li));
        addClass(3, 0, QStringLiteral("公开"), 2);
        // Three names hold both search words, in different orders and with or without a blank
        // between them; the fourth lacks 2024 and must drop out.
        addDoc(1, QStringLiteral("合同 总表 2024"), QStringLiteral("a.pdf"), "a");
        addDoc(2, QStringLiteral("2024 销售合同"), QStringLiteral("b.pdf"), "b");
        addDoc(3, QStringLiteral("合同范本2024"), QStringLiteral("c.pdf"), "c");
        addDoc(3, QStringLiteral("合同范本"), QStringLiteral("d.pdf"), "d");

        // Keeps the order of the rows, so the comparisons below check the sorting as well as the
        // selection.
        auto names = [](const QList<docs::DocRow>& rows) {
            QStringList out;
            for (const docs::DocRow& r : rows)
                out << r.name;
            return out;
        };
        // The administrator searches every class; every word must be found, in any order.
        QCOMPARE(names(docs::LoadDocList(0, QStringLiteral("合同 2024"))),
                 (QStringList{QStringLiteral("合同 总表 2024"), QStringLiteral("2024 销售合同"),
                              QStringLiteral("合同范本2024")}));
        QCOMPARE(names(docs::LoadDocList(3)),
                 (QStringList{QStringLiteral("合同范本2024"), QStringLiteral("合同范本")}));
        // A top class lists only what is filed directly under it.
        QCOMPARE(names(docs::LoadDocList(1)), QStringList{QStringLiteral("合同 总表 2024")});

        // 李四 may view the sub-class and the open class, not the top class: no inheritance either way.
        logIn(QStringLiteral("李四"));
        QVERIFY(!docs::MayViewClass(1));
        QVERIFY(docs::MayViewClass(2));
        QVERIFY(docs::MayViewClass(3));
        // Of the three matches the administrator saw, the one in class 1 is gone; those in class 2
        // and the open class 3 remain.
        QCOMPARE(names(docs::LoadDocList(0, QStringLiteral("合同 2024"))),
                 (QStringList{QStringLiteral("2024 销售合同"), QStringLiteral("合同范本2024")}));
        // Listing a class by its ID gives its rows whoever is logged in, so first() has a row to
        // return. It is MayViewDocument() that decides for the user.
        QVERIFY(!docs::MayViewDocument(docs::LoadDocList(1).first().id));

        logIn(QStringLiteral("王五"));
        QVERIFY(docs::MayViewClass(1));
        QVERIFY(!docs::MayViewClass(2));
        // The other way round: class 1 and the open class show their matches, and the sub-class
        // stays hidden although its parent may be viewed.
        QCOMPARE(names(docs::LoadDocList(0, QStringLiteral("2024"))),
                 (QStringList{QStringLiteral("合同 总表 2024"), QStringLiteral("合同范本2024")}));

        logIn(QStringLiteral("管理员二"));
        QVERIFY(docs::MayViewClass(1) && docs::MayViewClass(2));
        // This user is on no list; the admin flag alone opens the three documents with 2024 in
        // their names.
        QCOMPARE(docs::LoadDocList(0, QStringLiteral("2024")).size(), 3);

        // The viewer list dialog's data: non-administrators only, listed ones that still exist.
        QStringList everybody;
        for (const docs::UserEntry& u : docs::NonAdminUsers())
            everybody << u.name;
        QCOMPARE(everybody, (QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
        // 999 belongs to no user and is dropped, so three IDs give two entries. The result has its
        // own order: li comes first although the text names wang first.
        const QList<docs::UserEntry> listed = docs::ListedUsers(QStringLiteral("%1,999,%2").arg(wang).arg(li));
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().name, QStringLiteral("李四"));
        QVERIFY(docs::ListedUsers(QString()).isEmpty());
        docs::SetViewers(1, {QString::number(li), QString::number(wang)});
        // The IDs are stored in the order given, joined by commas without blanks.
        QCOMPARE(docs::LoadClass(1)->permission, QStringLiteral("%1,%2").arg(li).arg(wang));
        // An empty list clears the permission, which puts the class in the same open state as
        // class 3 above.
        docs::SetViewers(1, {});
        QCOMPARE(docs::LoadClass(1)->permission, QString());
    }

    void searchWordsAreLiteral()
    {
        addClass(1, 0, QStringLiteral("A"), 1);
        addDoc(1, QStringLiteral("100% 合格"), QStringLiteral("a.pdf"), "a");
        addDoc(1, QStringLiteral("1000 合格"), QStringLiteral("b.pdf"), "b");
        addDoc(1, QStringLiteral("O'Brien 报价"), QStringLiteral("c.pdf"), "c");
        // As a wildcard the % would also let 1000 through and give 2. The next line checks that a
        // quote in the text does no harm to the statement and that letter case is ignored.
        QCOMPARE(docs::LoadDocList(0, QStringLiteral("100%")).size(), 1);
        QCOMPARE(docs::LoadDocList(0, QStringLiteral("o'brien")).size(), 1);
        // Blanks hold no word, so nothing narrows the search and the administrator gets the three
        // documents.
        QCOMPARE(docs::LoadDocList(0, QStringLiteral("  ")).size(), 3);
    }

    void addStoresTheFileWithTheRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报价单.pdf"));
        // The length is given because a zero byte follows the 21 characters of text, and without
        // it the array would end there. 21 and the three control bytes make 24, so the comparison
        // shows that binary content survives.
        const QByteArray bytes("%PDF-1.4 stored bytes\0\1\2", 24);
        writeFile(path, bytes);
        logIn(QStringLiteral("系统管理员"));
        // Half a second past 14:03:09. The list below shows whole seconds, with the fraction cut
        // off and not rounded up to 10.
        const QDateTime at(QDate(2024, 5, 20), QTime(14, 3, 9, 500));
        // No class 7 has been added; the ID is stored as given, and the row is found again by
        // listing that number.
        const qint64 id = docs::AddDocument(7, QStringLiteral("报价单"), path, QStringLiteral("五月"), at);
        QVERIFY(id > 0);
        QCOMPARE(docs::DocumentContent(id), bytes);
        const auto d = docs::LoadDocument(id);
        QCOMPARE(d->fileName, QStringLiteral("报价单.pdf"));
        QCOMPARE(d->parentId, 7);
        QCOMPARE(d->description, QStringLiteral("五月"));
        const QList<docs::DocRow> rows = docs::LoadDocList(7);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().createMan, QStringLiteral("系统管理员"));
        QCOMPARE(rows.first().createDate, QStringLiteral("2024-05-20 14:03:09"));

        // Replacing takes the new bytes and the new bare name together.
        const QString other = dir.filePath(QStringLiteral("新报价.htm"));
        writeFile(other, "<p>x</p>");
        docs::ReplaceDocumentFile(id, other);
        QCOMPARE(docs::DocumentContent(id), QByteArray("<p>x</p>"));
        QCOMPARE(docs::LoadDocument(id)->fileName, QStringLiteral("新报价.htm"));

        // A file that is gone leaves the stored one as it was.
        QVERIFY_THROWS_EXCEPTION(docs::FileError,
                                 docs::ReplaceDocumentFile(id, dir.filePath(QStringLiteral("gone.pdf"))));
        QCOMPARE(docs::LoadDocument(id)->fileName, QStringLiteral("新报价.htm"));
    }

    void missingFileWritesNothing_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("文件不存在，请重新选择！");
        const QString special = QStringLiteral("【%1】不是普通文件（是管道或设备等），不能作为文档保存，请重新选择！");
        // A folder and an empty path count as missing, while something that exists but is no
        // regular file gets its own message with the path in it.
        QTest::newRow("no such file") << "gone.pdf" << missing;
        QTest::newRow("a folder") << "sub" << missing;
        QTest::newRow("empty path") << "" << missing;
        QTest::newRow("a pipe") << "pipe" << special;
        QTest::newRow("a device") << "/dev/null" << special;
        QTest::newRow("a link to a device") << "link" << special;
    }
    void missingFileWritesNothing()
    {
        QFETCH(QString, relative);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        // Opening a pipe for reading waits until somebody writes to it. The kind of file must
        // therefore be found out before it is opened, or this row would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        // /dev/zero never comes to an end when read, so the check has to look at what the link
        // points to.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("link"))));
        // An absolute path such as /dev/null is used as it is; other names are placed in the
        // temporary folder, and the empty one stays empty.
        const QString path = relative.isEmpty()                      ? QString()
                             : relative.startsWith(QLatin1Char('/')) ? relative
                                                                     : dir.filePath(relative);
        try {
            docs::AddDocument(1, QStringLiteral("x"), path, QString());
            QFAIL("no error");
        } catch (const docs::FileError& e) {
            // arg() is called just for the message that has a %1, since Qt warns when there is no
            // place to fill. For the link the text names the path that was passed in, not the
            // device behind it.
            QCOMPARE(e.message(), message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        }
        // The error must come before the row is inserted, or a document without its file would
        // stay behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc")), 0);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestDocStore)
#include "tst_db_docstore.moc"
