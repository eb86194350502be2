// Compaction and the tip of the day, on SQLite and on PostgreSQL.

#include "DbMaintenance.h"
#include "Schema.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Checks that compacting the database keeps the rows and reports the right outcome, and that the
// random tip is drawn evenly. Each test creates its own TestDb, so file size, leftover rows and
// open transactions do not carry over. The helpers take snapshots (rows per schema table, files
// beside the database) that the compaction test compares before and after, and fill the tip table.
// On PostgreSQL compaction only has to report that the server maintains itself.
QMap<QString, int> rowCounts()
{
    QMap<QString, int> counts;
    for (const TableDef& t : schema::tables())
        counts.insert(t.name, sql::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toInt());
    return counts;
}

// Hidden files are included and the list is sorted, so two calls can be compared directly and a
// temporary file left behind shows up as a difference.
QStringList filesBeside(const QString& databaseFile)
{
    return QFileInfo(databaseFile)
        .absoluteDir()
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Ids run from 1 without gaps, which the expected even draw over 0 to tips.size() relies on.
void addTips(const QStringList& tips)
{
    for (int i = 0; i < tips.size(); ++i)
        sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (:id, :hint)"),
                  {{QStringLiteral("id"), i + 1}, {QStringLiteral("hint"), tips[i]}});
}

} // namespace

class TestDbMaintenance : public QObject {
    Q_OBJECT
private slots:
    void compactionKeepsEveryRowAndRunsTwice()
    {
        TestDb db;
        // Rows kept and a large block of freed space to give back.
        const QString big(2000, QChar(u'料'));
        {
            // Without the surrounding transaction each of the 400 inserts would be a commit of its
            // own, which is slow on a file.
            Transaction t;
            for (int id = 1; id <= 400; ++id)
                sql::exec(
                    QStringLiteral(
                        "INSERT INTO cqsalebill (FInterID, FEntryID, fbillno, fmemo) VALUES (:id, 1, :no, :memo)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("no"), QString::number(id)},
                     {QStringLiteral("memo"), big}});
            t.commit();
        }
        // Frees 380 rows with memos of about 6000 bytes each in UTF-8, some 2.2 MB, and leaves ids
        // 1 to 20.
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID > 20"));
        const auto counts = rowCounts();
        QCOMPARE(counts.value(QStringLiteral("cqsalebill")), 20);

        if (testOnPostgres()) {
            QString message;
            QCOMPARE(CompactDatabase(&message), CompactResult::ServerMaintains);
            QCOMPARE(message, ServerMaintainsMessage());
            QCOMPARE(rowCounts(), counts);
            return;
        }

        const QStringList files = filesBeside(DatabasePath);
        // Measured after the delete, since SQLite normally keeps freed pages in the file; the drop
        // checked below must come from compaction.
        const qint64 sizeBefore = QFileInfo(DatabasePath).size();
        QString message;
        QCOMPARE(CompactDatabase(&message), CompactResult::Compacted);
        QVERIFY(QFileInfo(DatabasePath).size() < sizeBefore);
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(filesBeside(DatabasePath), files);
        QVERIFY(frmData->isOpen());

        // A second run has little or nothing to give back, so the size is not compared again, but
        // it must still succeed.
        QCOMPARE(CompactDatabase(&message), CompactResult::Compacted);
        QCOMPARE(rowCounts(), counts);
        QCOMPARE(filesBeside(DatabasePath), files);
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    void compactionFailsInsideAnOpenTransaction()
    {
        if (testOnPostgres())
            QSKIP("nothing is compacted on PostgreSQL");
        TestDb db;
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID) VALUES (1, 1)"));
        Transaction t;
        QString message;
        // SQLite cannot vacuum inside a transaction. The call must report that with a message and
        // leave t open, so that the commit below still stores the row.
        QCOMPARE(CompactDatabase(&message), CompactResult::Failed);
        QVERIFY(!message.isEmpty());
        t.commit();
        QCOMPARE(sql::scalar(QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 1);
    }

    void randomHintWithoutTipsIsEmpty()
    {
        TestDb db;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(GetRandomHint(), QString());
    }

    // Ids 0 to 3 are drawn alike: each tip about one time in four, the empty
    // text (id 0) about one time in four.
    void randomHintDrawsEveryTipAndSometimesNone()
    {
        TestDb db;
        const QStringList tips = {QStringLiteral(" 按F2新增单据 "), QStringLiteral("双击查看明细"),
                                  QStringLiteral("定期备份数据")};
        addTips(tips);
        QMap<QString, int> seen;
        // Four equally likely outcomes give about 500 hits each, with a standard deviation near 19
        // (the root of 2000 × 1/4 × 3/4). The limits 350 and 650 lie more than seven deviations
        // away.
        const int draws = 2000;
        for (int i = 0; i < draws; ++i)
            ++seen[GetRandomHint()];
        QCOMPARE(seen.size(), 4);
        QVERIFY(seen.contains(QString()));
        // The first tip is stored with spaces around it, and the draw is expected to return it
        // trimmed.
        for (const QString& tip : tips)
            QVERIFY2(seen.contains(tip.trimmed()), qPrintable(tip));
        // Far outside these bounds only with a broken draw (odds below 1e-9).
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            QVERIFY2(it.value() > 350 && it.value() < 650,
                     qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(it.value())));
    }
};

QTEST_GUILESS_MAIN(TestDbMaintenance)
#include "tst_db_maintenance.moc"
