// A test that adds a kind through a seam before its first database cannot
// change the template the other tests copy: the template is keyed by the
// lists the creator writes from, so the first process to make one (here the
// one with the seam, on a fresh template folder) makes its own, and a later
// process without the seam still gets the lists' own databases. Run as two
// child processes of this program, in that order.

#include "BillParas.h"
#include "Sql.h"
#include "TestDb.h"
#include "ThisTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kLaterKind = kindid::TestKindsFrom; // no kind of the program's

bool inChild()
{
    return qEnvironmentVariableIsSet("MERLO_SEAMS_CHILD");
}

int rowsOfTheLaterKind()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqStockBillType WHERE FTypeID = :t"),
                       {{QStringLiteral("t"), kLaterKind}})
        .toInt();
}

} // namespace

class TestTestDbSeams : public QObject {
    Q_OBJECT
private slots:
    void seamFirstThenTheLists()
    {
        if (inChild())
            QSKIP("the children's own run");
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERLO_TEST_BIN"), bin.path());
        env.insert(QStringLiteral("MERLO_SEAMS_CHILD"), QStringLiteral("1"));
        for (const char* slot : {"databaseAfterASeam", "databaseOfTheLists"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            testmain::startThisTest(p, {QString::fromLatin1(slot)});
            QVERIFY(p.waitForFinished(10 * 60 * 1000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
        }
        if (!testOnPostgres()) {
            // Two templates side by side; the lists' own under this build's key.
            const QDir folder(bin.filePath(QStringLiteral("testdb-templates")));
            const QStringList made = folder.entryList({QStringLiteral("full-*.db")}, QDir::Files);
            QCOMPARE(made.size(), 2);
            QVERIFY(made.contains(QStringLiteral("full-%1.db").arg(testdb::templateKey())));
        }
    }

    // The first database of a process whose lists a seam changed holds
    // the seam's kind: the template it copies is that process's own.
    void databaseAfterASeam()
    {
        if (!inChild())
            QSKIP("run by seamFirstThenTheLists");
        const QString lists = testdb::shapeKey();
        kindtesting::addKind({kLaterKind, "bs", "产品报损单", "BS-", "产品报损单据", 14, "cqstockbill", "FInterID",
                              kLaterKind, "成品仓库", StockWay::Out, Goods::Product});
        QVERIFY(testdb::shapeKey() != lists);
        TestDb db;
        QCOMPARE(rowsOfTheLaterKind(), 1);
    }

    // A process without the seam, started after it: the lists' own rows.
    void databaseOfTheLists()
    {
        if (!inChild())
            QSKIP("run by seamFirstThenTheLists");
        TestDb db;
        QCOMPARE(rowsOfTheLaterKind(), 0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqStockBillType")).toInt(), int(billKinds().size()));
    }
};

QTEST_GUILESS_MAIN(TestTestDbSeams)
#include "tst_db_testdbseams.moc"
