// Times the product import of a workbook: 10,000 products written to an
// .xlsx file here, read back through the workbook reader, then checked and
// written into one class (the window's path without the grid), on a
// database that already holds 20,000 products. Goal: under 10 s from the
// file to the committed rows. SQLite always; PostgreSQL too when
// MERLO_TEST_PG names a server. Not a test.

#include "SheetImport.h"
#include "Sql.h"
#include "TestDb.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kRows = 10000;
constexpr int kStored = 20000;

QTextStream out(stdout);

QString writeWorkbook(const QTemporaryDir& dir)
{
    WorkbookSheet s;
    s.name = QStringLiteral("产品");
    const QStringList titles = sheetimport::ProductTitles();
    s.rows << (QStringList{QString()} + titles);
    for (int i = 0; i < kRows; ++i) {
        QStringList r(titles.size() + 1);
        r[0] = QString::number(i + 1);
        r[1] = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        r[3] = QStringLiteral("铜芯电缆");
        r[4] = QStringLiteral("YJV-%1").arg(i % 97, 2, 10, QLatin1Char('0'));
        r[5] = QStringLiteral("%1*%2").arg(i).arg(i % 13 + 1);
        r[6] = QStringLiteral("米");
        r[8] = QStringLiteral("5000");
        r[10] = QString::number(10 + i % 300) + QStringLiteral(".5");
        r[12] = QString::number(12 + i % 300);
        r[17] = QStringLiteral("备注%1").arg(i);
        s.rows << r;
    }
    const QString path = dir.filePath(QStringLiteral("产品.xlsx"));
    QString error;
    if (!WriteXlsx(path, s, &error))
        out << "write failed: " << error << Qt::endl;
    return path;
}

void seed()
{
    sql::exec(QStringLiteral(
        "insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (900, 0, '导入', 0, 900)"));
    Transaction tx;
    for (int i = 0; i < kStored; ++i)
        sql::exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FHide, FIndex) "
                                 "values (:id, 1, :m, :g, 0, :id)"),
                  {{QStringLiteral("id"), 100000 + i},
                   {QStringLiteral("m"), QStringLiteral("BV")},
                   {QStringLiteral("g"), QString::number(i)}});
    tx.commit();
}

void run(const char* engine, const QString& path)
{
    TestDb db;
    seed();
    QElapsedTimer all;
    all.start();
    WorkbookReader reader;
    TextMatrix m;
    if (!reader.open(path) || !reader.readSheet(0, &m)) {
        out << "read failed: " << reader.errorText() << Qt::endl;
        return;
    }
    const qint64 readMs = all.elapsed();
    sheetimport::Rows rows = sheetimport::PlaceUnderTitles(m, sheetimport::ProductTitles());
    rows.removeFirst(); // the title row
    QElapsedTimer write;
    write.start();
    const sheetimport::Outcome o = sheetimport::ImportProducts(rows, 900, QStringLiteral("导入"));
    const qint64 writeMs = write.elapsed();
    out << engine << ": " << o.count << " products, read " << readMs << " ms, check and write " << writeMs
        << " ms, total " << all.elapsed() << " ms (goal < 10000 ms) - " << o.message << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = writeWorkbook(dir);
    if (testOnPostgres()) {
        run("PostgreSQL", path);
        qunsetenv("MERLO_TEST_PG");
    }
    run("SQLite", path);
    return 0;
}
