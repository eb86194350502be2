// The workbook writer and reader: files written by us and read by a
// third-party reader, files written by third-party tools and read by us, and
// files that must be refused.

#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An absolute path, so the interpreter used does not depend on PATH. initTestCase checks that it
// exists; an openpyxl that cannot be imported shows up later, as empty output from python().
const QString kPython = QStringLiteral("/usr/bin/python3");

QString fixture(const QString& name)
{
    // MERLO_FIXTURES has to expand to a string literal, because it is joined to the literal beside
    // it at compile time.
    return QStringLiteral(MERLO_FIXTURES "/workbook/") + name;
}

// Runs a Python snippet (Debian's python3 with python3-openpyxl); its stdout.
QByteArray python(const QStringList& args)
{
    QProcess p;
    p.start(kPython, args);
    // The wait also returns false when the interpreter could not be started or ran for more than
    // 60 seconds. In these cases, and on a non-zero exit code, the caller gets no bytes, and
    // Python's own message goes to the test log as a warning.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

// What openpyxl sees in a workbook: sheet names and the first sheet's values as text.
QJsonObject readWithOpenpyxl(const QString& path)
{
    // Every value is turned to text, so the result can be compared with the strings that were
    // written: None becomes "", a float with a whole value loses its ".0" (7.0 gives "7") and 12.5
    // stays "12.5". The type of the cell is lost here; typedCellsWithOpenpyxl keeps it.
    const QString script = QStringLiteral(
        "\n"
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "rows = [[\"\" if v is None else (str(v) if not isinstance(v, float) or not v.is_integer() else str(int(v)))\n"
        "         for v in r] for r in ws.iter_rows(values_only=True)]\n"
        "print(json.dumps({\"sheets\": wb.sheetnames, \"rows\": rows}, ensure_ascii=False))\n"
        "");
    // When the script failed, its empty output parses to a null document and this returns an empty
    // object, so the caller's comparisons fail on missing values.
    return QJsonDocument::fromJson(python({QStringLiteral("-c"), script, path})).object();
}

// A file's bytes; none when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One member of a workbook's package, unpacked.
QByteArray packageMember(const QString& path, const QString& member)
{
    // The zip object is declared before the QuaZipFile that reads through it, so it is destroyed
    // after it.
    QuaZip zip(path);
    // A package that cannot be opened and a member that is not in it both give empty bytes. Two
    // such results compare equal, so a test that compares members must also check that one has
    // content.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(member))
        return {};
    QuaZipFile f(&zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The data cells of the first sheet as openpyxl types them: "s:" and the
// text for a string cell, "n:" and the value for a number cell.
QList<QStringList> typedCellsWithOpenpyxl(const QString& path)
{
    // Reading starts at row 2, so the heading row is left out. The value goes through repr(), so
    // 1200.5 gives "n:1200.5" and the whole number 1 gives "n:1", while an empty cell gives "-"
    // and can be told from an empty string.
    const QString script = QStringLiteral(
        "\n"
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "out = []\n"
        "for r in ws.iter_rows(min_row=2):\n"
        "    out.append([('s:' + c.value) if isinstance(c.value, str) else ('n:' + repr(c.value)) if isinstance(c.value, (int, float)) else '-'\n"
        "                for c in r])\n"
        "print(json.dumps(out, ensure_ascii=False))\n"
        "");
    QList<QStringList> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(python({QStringLiteral("-c"), script, path})).array()) {
        QStringList cells;
        for (const QJsonValue& v : row.toArray())
            cells << v.toString();
        out << cells;
    }
    return out;
}

// QJsonValue::toString() gives an empty string for a value that is not a string, so this suits
// arrays whose values the Python script has already turned to text.
QStringList toStrings(const QJsonArray& a)
{
    QStringList out;
    for (const QJsonValue& v : a)
        out << v.toString();
    return out;
}

// A zip of the given parts, each stored deflated.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    // The helper returns void because QVERIFY and QCOMPARE return from the function they stand in.
    // A failure here marks the test as failed but ends only this helper, and the calling test runs
    // on.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        // Compression level 9 keeps highly repetitive parts small; the tests that build huge
        // sheets check the size of the packed file afterwards.
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 9));
        QCOMPARE(f.write(data), qint64(data.size()));
        // A zip is written one member at a time, so this member has to be closed before the next
        // pass of the loop opens another.
        f.close();
    }
    // Closing writes the zip's central directory, without which the file could not be opened as a
    // zip.
    zip.close();
}

// The smallest workbook part with one sheet. Its r:id "rId1" must match the relationship of that
// name in relsXml(), which leads to the sheet's part. The name is inserted without escaping, so it
// must already be valid inside an XML attribute.
QByteArray workbookXml(const QString& sheetName = QStringLiteral("S"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"\n"
                          " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
                          "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        .arg(sheetName)
        .toUtf8();
}

// The relationships are the same for every hand-made package, even those that have no
// xl/sharedStrings.xml. limitsCountUnpackedBytesAndCells relies on the reader accepting such a
// package as long as no cell refers to a shared string.
QByteArray relsXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>\n"
           "</Relationships>";
}

// The rows are inserted as raw XML, neither escaped nor checked, which lets a test pass in broken
// or unclosed elements on purpose.
QByteArray sheetXml(const QByteArray& cells)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + cells + "</sheetData></worksheet>";
}

// The cells that make_sample.py writes, as the reader gives them.
const TextMatrix kSample{
    {QStringLiteral("商户名称"), QStringLiteral("商户地址"), QStringLiteral("数量"), QStringLiteral("单价"),
     QStringLiteral("日期")},
    {QStringLiteral("上海电缆厂"), QStringLiteral("浦东新区'一号"), QStringLiteral("1200"), QStringLiteral("3.75"),
     QStringLiteral("2013-05-08")},
    {QStringLiteral("<b>粗体</b>"), QString(), QStringLiteral("-3"), QStringLiteral("0.1"), QString()},
    {QString(), QStringLiteral("00123"), QString(), QString(), QStringLiteral("2020-02-29")},
};

} // namespace

// The file an export is to replace: a workbook of one cell "old"; its
// bytes, empty when it could not be written or read.
QByteArray writeOldFile(const QString& path)
{
    WorkbookSheet old;
    old.rows = {{QStringLiteral("old")}};
    // Empty bytes stand for failure, so a test must check that the result is not empty before it
    // uses it as the "before" state; otherwise a file that was never written would count as
    // unchanged.
    return WriteXlsx(path, old) ? fileBytes(path) : QByteArray();
}

// The folder holds the file a write was to replace, as it was, and no other.
void expectOnlyTheOldFile(const QTemporaryDir& dir, const QString& path, const QByteArray& before)
{
    QCOMPARE(fileBytes(path), before);
    // Hidden files are listed too, so that a temporary file whose name starts with a dot is also
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// `count` rows of a number and a cable's name, long enough to be stopped.
WorkbookSheet cableRows(int count)
{
    // Row r holds r itself and a name ending in r, so the last row tells how many were written:
    // with a count of 3000 it is "2999" and "电缆2999".
    WorkbookSheet sheet;
    for (int r = 0; r < count; ++r)
        sheet.rows << QStringList{QString::number(r), QStringLiteral("电缆%1").arg(r)};
    return sheet;
}

// The written file reads back with every one of cableRows(count).
void expectCableRows(const QString& path, int count)
{
    WorkbookReader reader;
    TextMatrix m;
    QVERIFY(reader.open(path) && reader.readSheet(0, &m));
    // The number of rows and the name in the last one are compared, which is enough to notice a
    // file cut short: for 3000 rows the last name must end in 2999.
    QCOMPARE(m.size(), count);
    QCOMPARE(m.last().value(1), QStringLiteral("电缆%1").arg(count - 1));
}

// Qt Test runs initTestCase first and then the test slots, repeating a slot for each row its _data
// function adds. The tests that write files make a temporary folder of their own, so they share no
// state and can be run singly or in any order.
class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test slots, so a missing interpreter gives one
        // clear message instead of many failed comparisons.
        QVERIFY2(QFile::exists(kPython), "python3 with python3-openpyxl is needed (scripts/setup installs it)");
    }

    void writtenWorkbookReadsBackHere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        WorkbookSheet s;
        s.name = QStringLiteral("客户清单");
        // No column kinds are given here. The texts are ones that are easily altered on the way:
        // markup characters that need escaping in XML, a code with leading zeros, and a grouped
        // amount that must keep its comma and its last zero.
        s.rows = {{QString(), QStringLiteral("名称"), QStringLiteral("数量")},
                  {QStringLiteral("1"), QStringLiteral("电缆 <i>A</i>"), QStringLiteral("1200.5")},
                  {QStringLiteral("2"), QStringLiteral("00123"), QStringLiteral("1,200.50")}};
        QString error;
        QVERIFY2(WriteXlsx(path, s, &error), qPrintable(error));

        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("客户清单")});
        TextMatrix m;
        QVERIFY(r.readSheet(0, &m));
        // The empty top-left cell is outside the used range.
        const TextMatrix expected{{QStringLiteral("名称"), QStringLiteral("数量")},
                                  {QStringLiteral("电缆 <i>A</i>"), QStringLiteral("1200.5")},
                                  {QStringLiteral("00123"), QStringLiteral("1,200.50")}};
        QCOMPARE(m.size(), 3);
        // mid(1) drops the first column, so the comparison does not depend on what the reader
        // gives for the empty corner cell. The first column is checked by itself below, in row 1.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m[i].mid(1), expected[i]);
        QCOMPARE(m[1][0], QStringLiteral("1"));
    }

    void writtenWorkbookReadsInOpenpyxl()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        WorkbookSheet s;
        // The name has 25 characters and none that are forbidden, so it must come through
        // unchanged; sheetNamesAreMadeAcceptable covers the names that are altered.
        s.name = QStringLiteral("报表(2013-05-01至2013-05-31)");
        s.rows = {{QString(), QStringLiteral("名称"), QStringLiteral("金额")},
                  {QStringLiteral("1"), QStringLiteral("铜线"), QStringLiteral("12.5")},
                  {QStringLiteral("2"), QStringLiteral("00123"), QStringLiteral("7")}};
        QVERIFY(WriteXlsx(path, s));
        const QJsonObject o = readWithOpenpyxl(path);
        QCOMPARE(toStrings(o[QStringLiteral("sheets")].toArray()), QStringList{s.name});
        const QJsonArray rows = o[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 3);
        // The comparison is of texts, so it holds whether a cell was stored as a number or as a
        // string. "00123" comes back whole only if it was stored as a string, since a number would
        // have lost its zeros.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(toStrings(rows[i].toArray()), s.rows[i]);
    }

    void columnKindsDecideTheCellType_data()
    {
        // The kind travels as an int and is cast back to ColumnKind in the test, so the enum needs
        // no metatype declaration for QFETCH.
        QTest::addColumn<int>("kind"); // ColumnKind
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const int T = int(ColumnKind::Text), N = int(ColumnKind::Number), A = int(ColumnKind::Auto);
        // Stored as a number, this text would lose its ".0", and a specification of 1.0 could no
        // longer be told from 1.
        QTest::newRow("specification 1.0 as text") << T << "1.0"
                                                   << "s:1.0";
        QTest::newRow("13-digit barcode as text") << T << "6921933330003"
                                                  << "s:6921933330003";
        QTest::newRow("code with leading zeros") << T << "00123"
                                                 << "s:00123";
        QTest::newRow("mobile number") << T << "13800138000"
                                       << "s:13800138000";
        QTest::newRow("plain 300 in a text column") << T << "300"
                                                    << "s:300";
        QTest::newRow("price") << N << "2.15"
                               << "n:2.15";
        // In a Number column the grouping comma is taken out and the value stored. Without column
        // kinds the same text stays as it was typed, as writtenWorkbookReadsBackHere expects.
        QTest::newRow("grouped amount") << N << "1,200.50"
                                        << "n:1200.5";
        QTest::newRow("negative quantity") << N << "-3"
                                           << "n:-3";
        // Text that is no number is kept as a string cell even in a Number column, so nothing the
        // user typed is lost or turned into 0.
        QTest::newRow("no number in a number column") << N << "约10"
                                                      << "s:约10";
        // An empty text leaves the cell without a value; a 0 here would count as data in the
        // user's sums and averages.
        QTest::newRow("empty number cell") << N << ""
                                           << "-";
        QTest::newRow("auto plain number") << A << "12.5"
                                           << "n:12.5";
        // Auto makes a number only of a text that would survive it. "00123" would come back as
        // 123, so it stays a string, in line with what plainNumberTexts expects of
        // IsPlainNumberText.
        QTest::newRow("auto keeps a code") << A << "00123"
                                           << "s:00123";
    }
    void columnKindsDecideTheCellType()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kinds.xlsx"));
        WorkbookSheet s;
        // The kind is the column's, whatever stands beside it.
        s.rows = {{QStringLiteral("序号"), QStringLiteral("列"), QStringLiteral("备注")},
                  {QStringLiteral("1"), text, QStringLiteral("x")}};
        // The tested column stands between a Number and a Text column, whose cells are checked as
        // well, so a kind applied to the wrong column is noticed.
        s.columnKinds = {ColumnKind::Number, ColumnKind(kind), ColumnKind::Text};
        QString error;
        QVERIFY2(WriteXlsx(path, s, &error), qPrintable(error));
        const QList<QStringList> cells = typedCellsWithOpenpyxl(path);
        // One row is left of the two written, because the script skips the heading row.
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0].size(), 3);
        QCOMPARE(cells[0][0], QStringLiteral("n:1"));
        QCOMPARE(cells[0][1], expected);
        QCOMPARE(cells[0][2], QStringLiteral("s:x"));
    }

    void sheetNamesAreMadeAcceptable_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("客户清单") << QStringLiteral("客户清单");
        QTest::newRow("forbidden characters")
            << QStringLiteral("a/b\\c[d]e:f*g?h") << QStringLiteral("a_b_c_d_e_f_g_h");
        // Excel allows 31 characters in a sheet name, so 40 are cut to the first 31.
        QTest::newRow("too long") << QString(40, QChar(u'表')) << QString(31, QChar(u'表'));
    }

    void sheetNamesAreMadeAcceptable()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("n.xlsx"));
        WorkbookSheet s;
        s.name = given;
        s.rows = {{QStringLiteral("x")}};
        QVERIFY(WriteXlsx(path, s));
        WorkbookReader r;
        QVERIFY(r.open(path));
        QCOMPARE(r.sheetNames(), QStringList{written});
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        const QByteArray before = writeOldFile(path);
        QVERIFY(!before.isEmpty());

        WorkbookSheet tooBig;
        // One row more than the 1,048,576 a sheet can hold. The rows are empty lists, so this
        // takes little memory, and the number of rows alone must make the write fail.
        tooBig.rows.resize(1048577);
        QString error;
        QVERIFY(!WriteXlsx(path, tooBig, &error));
        QVERIFY(error.contains(QStringLiteral("无法写入")));
        expectOnlyTheOldFile(dir, path, before);
    }

    void rowsComeFromTheSourceInOrder()
    {
        // Rows made as the writer asks for them give the file the same rows
        // give as a matrix, merges over two rows and within one included;
        // each row is asked for once, in order.
        struct Made : SheetRows {
            // Records each row number the writer asks for, so that repeated, skipped or disordered
            // requests can be seen afterwards.
            QList<int> asked;
            int rowCount() const override { return 1203; }
            int columnCount() const override { return 3; }
            QStringList row(int r) override
            {
                asked << r;
                // The first two rows are headings. The empty strings are the cells covered by the
                // merges set below: the one under "序号" and the one to the right of "数量", along
                // with the second row's other cells.
                if (r < 2)
                    return {QStringLiteral("序号"), r == 0 ? QStringLiteral("数量") : QString(), QString()};
                if (r == 1202)
                    return {QStringLiteral("合计"), QString(), QStringLiteral("%1").arg(r)};
                // The values differ from row to row, so rows that were swapped would change the
                // sheet: row 5 gives "4", "电缆5" and "2.5".
                return {QString::number(r - 1), QStringLiteral("电缆%1").arg(r), QString::number(r * 0.5)};
            }
        };
        WorkbookSheet look;
        look.headerRows = 2;
        // A QRect here counts from zero, with x as the column, y as the row, then the width and
        // height in cells. The three are A1:A2, B1:C1 and A1203:B1203, the last one on the final
        // row of the 1203.
        look.merges = {QRect(0, 0, 1, 2), QRect(1, 0, 2, 1), QRect(0, 1202, 2, 1)};
        Made made;
        WorkbookSheet matrix = look;
        for (int r = 0; r < made.rowCount(); ++r)
            matrix.rows << made.row(r);
        // Building the matrix has already called row() for every row, and those calls must not
        // count as the writer's own.
        made.asked.clear();
        QTemporaryDir dir;
        const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
        const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
        QString error;
        // The sheet passed here has the look but no rows of its own; the rows come from the
        // source. The second write gets the same look with the rows inside the sheet.
        QVERIFY2(WriteXlsx(streamed, look, made, &error), qPrintable(error));
        QVERIFY2(WriteXlsx(whole, matrix, &error), qPrintable(error));
        // The count and the loop together show that row r was asked for in the r-th call and not
        // again. A source that reads forward through its data can rely on this.
        QCOMPARE(made.asked.size(), made.rowCount());
        for (int r = 0; r < made.asked.size(); ++r)
            QCOMPARE(made.asked[r], r);
        // The same sheet to the byte: cells, formats, merges.
        const QByteArray sheet = packageMember(streamed, QStringLiteral("xl/worksheets/sheet1.xml"));
        // This also shows that the member was read at all. packageMember gives empty bytes on
        // failure, and the comparison that follows would hold for two empty results.
        QVERIFY(sheet.contains("<mergeCell ref=\"A1203:B1203\"/>"));
        QCOMPARE(sheet, packageMember(whole, QStringLiteral("xl/worksheets/sheet1.xml")));
        const QJsonArray rows = readWithOpenpyxl(streamed)[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 1203);
        QCOMPARE(toStrings(rows[1202].toArray()).value(0), QStringLiteral("合计"));
    }

    void failingSourceKeepsTheOldFile()
    {
        // A source that cannot read its rows (the database went away) stops
        // the write with a message; the old file stays and nothing is left.
        struct Failing : SheetRows {
            int rowCount() const override { return 3000; }
            int columnCount() const override { return 2; }
            QStringList row(int r) override
            {
                // The source fails only after 1200 rows have been handed over, so the writer is
                // well into its work when it has to give up.
                if (r == 1200)
                    throw std::runtime_error("database is locked");
                return {QString::number(r), QStringLiteral("电缆")};
            }
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        const QByteArray before = writeOldFile(path);
        QVERIFY(!before.isEmpty());
        Failing failing;
        QString error;
        // The exception must not leave WriteXlsx: it is turned into a false result, and its what()
        // text has to appear in the message, so that the user learns the cause.
        QVERIFY(!WriteXlsx(path, WorkbookSheet(), failing, &error));
        QVERIFY2(error.contains(QStringLiteral("无法写入")) && error.contains(QStringLiteral("database is locked")),
                 qPrintable(error));
        expectOnlyTheOldFile(dir, path, before);
    }

    void cancelledPackingLeavesNoFile()
    {
        // Stopped while the rows are packed into the file, the write leaves
        // the old file as it was and no other, at once: the packing left
        // running writes on into a file that no longer has a name.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("packed.xlsx"));
        const QByteArray before = writeOldFile(path);
        QVERIFY(!before.isEmpty());
        const WorkbookSheet big = cableRows(300000);
        MatrixRows rows(big.rows);
        int asked = 0;
        // Starts with some text so that the check below can show that a cancelled write clears the
        // message. An empty message with a false result tells the caller that the write was
        // stopped and did not fail.
        QString error = QStringLiteral("unchanged");
        // The last callback is the one asked during the packing, and returning false stops it. It
        // counts its calls, because a write that failed for another reason, without asking, would
        // also return false.
        const bool written = WriteXlsx(path, big, rows, &error, {}, [&asked] {
            ++asked;
            return false;
        });
        // The packing is asked at once, whether or not it is done by then.
        QVERIFY(asked > 0);
        QVERIFY(!written);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        expectOnlyTheOldFile(dir, path, before);
        // A failed check inside expectOnlyTheOldFile returns from that helper only. The test has
        // to look for itself, or it would go on to write over the file whose state has just been
        // found wrong.
        if (QTest::currentTestFailed())
            return;
        // Asked and told to go on, the packing finishes the file.
        QVERIFY2(WriteXlsx(path, big, rows, &error, {}, [] { return true; }), qPrintable(error));
        expectCableRows(path, 300000);
        // A finished write must leave no temporary file beside the result either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("packed.xlsx")});
    }

    void cancelledWriteLeavesNoFile_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<int>("stopAt"); // the progress call that says stop
        // stopAt counts from zero: 0 stops in the first progress call and 2 in the third.
        QTest::newRow("new file, stopped at once") << false << 0;
        QTest::newRow("new file, stopped halfway") << false << 2;
        QTest::newRow("old file, stopped halfway") << true << 2;
    }

    void cancelledWriteLeavesNoFile()
    {
        QFETCH(bool, oldFile);
        QFETCH(int, stopAt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stopped.xlsx"));
        QByteArray before;
        if (oldFile) {
            before = writeOldFile(path);
            QVERIFY(!before.isEmpty());
        }
        const WorkbookSheet big = cableRows(3000);
        QList<int> told;
        QString error = QStringLiteral("unchanged");
        // The call is recorded before the size is compared, so the size includes the current call.
        // With stopAt 2 the first two calls see sizes 1 and 2 and go on, and the third sees 3 and
        // returns false.
        QVERIFY(!WriteXlsx(path, big, &error, [&](int done, int total) {
            told << done;
            return total == 3000 && told.size() <= stopAt;
        }));
        QVERIFY2(error.isEmpty(), qPrintable(error)); // stopped, not failed
        // No further progress call may come after the one that said stop.
        QCOMPARE(told.size(), stopAt + 1);
        // The stop has to come before the last row, or the test would show nothing about a write
        // broken off midway.
        QVERIFY(told.last() < 3000);
        if (oldFile)
            expectOnlyTheOldFile(dir, path, before);
        else
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Told along the way, a write that goes on is whole.
        told.clear();
        // The same path is written again after the stop, so this also shows that a cancelled write
        // leaves nothing behind that hinders the next one.
        QVERIFY(WriteXlsx(path, big, &error, [&](int done, int) {
            told << done;
            return true;
        }));
        // 3000 rows at one call for every 500 make 6 calls.
        QCOMPARE(told.size(), 6); // every 500 rows
        expectCableRows(path, 3000);
    }

    void thirdPartyWorkbooksGiveTheSameText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xls written by xlwt (fixture)") << QStringLiteral("xls");
        QTest::newRow("xlsx written by openpyxl") << QStringLiteral("xlsx");
    }

    void thirdPartyWorkbooksGiveTheSameText()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // The xls file is read where it lies among the fixtures; the xlsx one is made anew by the
        // script in the temporary folder.
        QString path = fixture(QStringLiteral("sample.xls"));
        if (kind == QLatin1String("xlsx")) {
            path = dir.filePath(QStringLiteral("sample.xlsx"));
            python({fixture(QStringLiteral("make_sample.py")), QStringLiteral("xlsx"), path});
            // The output of python() is not looked at, so this is where a script that failed is
            // noticed.
            QVERIFY(QFile::exists(path));
        }
        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), (QStringList{QStringLiteral("客户资料"), QStringLiteral("Sheet2")}));
        TextMatrix m;
        QVERIFY2(r.readSheet(QStringLiteral("客户资料"), &m), qPrintable(r.errorText()));
        // Both formats must give the same matrix: dates as ISO text, numbers without a needless
        // ".0", and empty strings for blank cells, so that every row has five columns.
        QCOMPARE(m, kSample);
        QVERIFY(r.readSheet(1, &m));
        // The matrix still held the first sheet, so this also shows that readSheet replaces its
        // contents and does not add to them.
        QCOMPARE(m, TextMatrix{{QStringLiteral("x")}});
        QVERIFY(!r.readSheet(QStringLiteral("没有"), &m));
        QVERIFY(r.errorText().contains(QStringLiteral("不存在")));
    }

    void hostileFilesAreRefused_data()
    {
        // The kind picks the branch that builds the file, and the message is a part of the error
        // text the user must see. It tells apart a file that is no workbook, a damaged one and one
        // that is too large.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a workbook") << QStringLiteral("text") << QStringLiteral("不是EXCEL工作簿");
        QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("不是EXCEL工作簿");
        QTest::newRow("truncated xlsx") << QStringLiteral("truncated-xlsx") << QStringLiteral("已损坏");
        QTest::newRow("truncated xls") << QStringLiteral("truncated-xls") << QStringLiteral("已损坏");
        QTest::newRow("zip without workbook") << QStringLiteral("plain-zip") << QStringLiteral("不是EXCEL工作簿");
        QTest::newRow("zip bomb") << QStringLiteral("bomb") << QStringLiteral("过大");
        QTest::newRow("entity expansion") << QStringLiteral("entities") << QStringLiteral("已损坏");
        QTest::newRow("shared string out of range") << QStringLiteral("bad-index") << QStringLiteral("已损坏");
        QTest::newRow("huge used range") << QStringLiteral("huge-range") << QStringLiteral("过大");
    }

    void hostileFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The name ends in .xlsx in every case, even for the xls data. That truncated xls must be
        // reported as damaged and not as no workbook, so the format has to be recognised from the
        // content.
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        // The file is closed and flushed when the lambda returns, before the reader opens it. A
        // failed QVERIFY leaves only the lambda.
        auto writeFile = [&](const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        const QByteArray ss =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si></sst>";
        if (kind == QLatin1String("text")) {
            writeFile("商户名称,地址\n上海,浦东\n");
        } else if (kind == QLatin1String("empty")) {
            writeFile(QByteArray());
        } else if (kind == QLatin1String("truncated-xlsx")) {
            WorkbookSheet s;
            for (int i = 0; i < 200; ++i)
                s.rows << QStringList{QStringLiteral("行%1").arg(i), QString::number(i)};
            const QString good = dir.filePath(QStringLiteral("good.xlsx"));
            QVERIFY(WriteXlsx(good, s));
            const QByteArray bytes = fileBytes(good);
            // A zip has its central directory at the end, so the first half of the file has lost
            // it.
            writeFile(bytes.left(bytes.size() / 2));
        } else if (kind == QLatin1String("truncated-xls")) {
            // 1500 bytes keep the 512-byte header of the compound file, by which an xls is
            // recognised, but not the whole workbook.
            writeFile(fileBytes(fixture(QStringLiteral("sample.xls"))).left(1500));
        } else if (kind == QLatin1String("plain-zip")) {
            writeZip(path, {{QStringLiteral("readme.txt"), "hello"}});
        } else if (kind == QLatin1String("bomb")) {
            // 160 MB of one repeated cell, a few hundred kilobytes packed.
            QByteArray cell = "<row><c t=\"inlineStr\"><is><t>" + QByteArray(1000, 'A') + "</t></is></c></row>";
            QByteArray body;
            body.reserve(160 * 1024 * 1024);
            while (body.size() < 160 * 1024 * 1024)
                body += cell;
            writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                            {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                            {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(body)}});
            // The packed file has to stay small, or the case would no longer show a small file
            // that unpacks to a huge one.
            QVERIFY(QFileInfo(path).size() < 4 * 1024 * 1024);
        } else if (kind == QLatin1String("entities")) {
            // Each level multiplies the one before by ten: a is 20 characters, b 200, c 2,000 and
            // d 20,000, so the four references in the text would grow to 80,000. The deeper a
            // chain like this goes, the faster it grows, so the reader must refuse the entities
            // and not expand them.
            const QByteArray lol =
                "<?xml version=\"1.0\"?>\n"
                "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&d;&d;&d;&d;</t></si></sst>";
            writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                            {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                            {QStringLiteral("xl/sharedStrings.xml"), lol},
                            {QStringLiteral("xl/worksheets/sheet1.xml"),
                             sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")}});
        } else if (kind == QLatin1String("bad-index")) {
            // The table has a single string, whose index is 0, while the cell asks for index 7. An
            // unchecked lookup would read past the end of the table.
            writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                            {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                            {QStringLiteral("xl/sharedStrings.xml"), ss},
                            {QStringLiteral("xl/worksheets/sheet1.xml"),
                             sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")}});
        } else if (kind == QLatin1String("huge-range")) {
            // Two cells in opposite corners span 1,048,576 rows by 16,384 columns, about 17
            // billion cells. The limit has to apply to the range and not to the number of cells
            // present, because a matrix of the full range would be allocated for just two values.
            writeZip(
                path,
                {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                 {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                 {QStringLiteral("xl/worksheets/sheet1.xml"),
                  sheetXml(
                      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>")}});
        }

        WorkbookReader r;
        // The refusal may come from open() or from readSheet(), depending on the part that is bad;
        // either one counts.
        bool ok = r.open(path);
        TextMatrix m;
        if (ok)
            ok = r.readSheet(0, &m);
        QVERIFY(!ok);
        QVERIFY2(r.errorText().contains(message), qPrintable(r.errorText()));
        // Rows read before the fault was found must not be handed over, or a caller could take
        // them for a whole sheet.
        QVERIFY(m.isEmpty());
    }

    // Elements nested 100,000 deep (a file of a few kilobytes) are refused
    // without exhausting the stack, and the whole read stays within a memory
    // limit: the reader runs in a child process under RLIMIT_AS.
    void deepNestingIsRefusedInBoundedMemory_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("shared string") << QStringLiteral("shared");
        QTest::newRow("inline string") << QStringLiteral("inline");
        QTest::newRow("unclosed in sheet data") << QStringLiteral("unclosed");
        QTest::newRow("cell value") << QStringLiteral("value");
        QTest::newRow("long names unclosed") << QStringLiteral("long");
    }
    void deepNestingIsRefusedInBoundedMemory()
    {
        QFETCH(QString, where);
        constexpr int kDeep = 100000;
        QByteArray open, close;
        open.reserve(kDeep * 3);
        for (int i = 0; i < kDeep; ++i)
            open += "<a>";
        for (int i = 0; i < kDeep; ++i)
            close += "</a>";
        QByteArray shared =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si></sst>";
        // By default the cell refers to the one good shared string. Each case below replaces
        // either the strings or the cells, so that a single part of the package is at fault.
        QByteArray cells = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        if (where == QLatin1String("shared"))
            shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + open + "x"
                     + close + "</t></si></sst>";
        else if (where == QLatin1String("inline"))
            cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + open + "x" + close + "</t></is></c></row>";
        else if (where == QLatin1String("unclosed"))
            cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\">" + open;
        else if (where == QLatin1String("long")) {
            // 100 MB of element names, a few hundred kilobytes packed
            const QByteArray tag = "<" + QByteArray(1000, 'a') + ">";
            // A complete first row comes before the unclosed elements, so the fault lies after
            // data that reads well.
            cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\">";
            cells.reserve(kDeep * tag.size() + 100);
            for (int i = 0; i < kDeep; ++i)
                cells += tag;
        } else
            cells = "<row r=\"1\"><c r=\"A1\"><v>" + open + "1" + close + "</v></c></row>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deep.xlsx"));
        writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                        {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                        {QStringLiteral("xl/sharedStrings.xml"), shared},
                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(cells)}});
        // The reader gets a small file in every case, even the one that unpacks to about 100 MB.
        QVERIFY(QFileInfo(path).size() < 1024 * 1024);

        // The read runs in a child so that an exhausted stack or a failed allocation ends only the
        // child and shows in its status; in this process it would take the whole test run down.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // What the process has mapped now, and 512 MB more.
            long pages = 0;
            // The first field of statm is the size of the process's address space in pages. The
            // child has inherited the mappings of its parent, including the large strings built
            // above.
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(f);
            }
            // RLIMIT_AS covers the whole address space, so the limit is set from what is already
            // mapped: pages times the page size, plus 512 shifted left by 20 bits, which is
            // 536,870,912 bytes. A fixed limit might already be used up before the reader starts.
            const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
            const struct rlimit rl {
                limit, limit
            };
            // Without a known size or a working limit the test would prove nothing, so the child
            // leaves with a code of its own, 3.
            if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0)
                ::_exit(3);
            // The child reports through its exit code: 0 for refused as damaged, 1 for accepted, 2
            // for refused with another message. It leaves by _exit, which runs no destructors, so
            // the temporary folder that the parent still needs is not removed.
            WorkbookReader r;
            bool ok = r.open(path);
            TextMatrix m;
            if (ok)
                ok = r.readSheet(0, &m);
            ::_exit(ok ? 1 : r.errorText().contains(QStringLiteral("已损坏")) ? 0 : 2);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child ended by a signal, as by a stack overflow, has not exited normally and has no
        // exit code to compare.
        QVERIFY2(WIFEXITED(status), "the reader crashed");
        QCOMPARE(WEXITSTATUS(status), 0);

        // Nesting a workbook really has still reads.
        const QByteArray rich =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><r><rPr><b/></rPr><t>电</t></r>"
            "<r><t xml:space=\"preserve\">缆 </t></r><rPh><t>ignored</t></rPh></si></sst>";
        writeZip(
            path,
            {{QStringLiteral("xl/workbook.xml"), workbookXml()},
             {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
             {QStringLiteral("xl/sharedStrings.xml"), rich},
             {QStringLiteral("xl/worksheets/sheet1.xml"),
              sheetXml(
                  "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>线</t></r></is></c></row>")}});
        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        TextMatrix m;
        QVERIFY2(r.readSheet(0, &m), qPrintable(r.errorText()));
        QCOMPARE(m.size(), 1);
        // The runs of a string are joined: "电" and "缆 " give "电缆 ", keeping the space at the end
        // that xml:space="preserve" protects. The phonetic text in rPh is not part of the value.
        QCOMPARE(m[0], (QStringList{QStringLiteral("电缆 "), QStringLiteral("线")}));
    }

    // Limits count what is unpacked, not what the zip claims.
    void limitsCountUnpackedBytesAndCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.xlsx"));
        QByteArray rows;
        // arg() fills every %1 of the pattern with the same number, so row 5 has the cells A5 and
        // B5 with 5 and "电缆5".
        for (int i = 1; i <= 2000; ++i)
            rows +=
                QStringLiteral(
                    "<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>电缆%1</t></is></c></row>")
                    .arg(i)
                    .toUtf8();
        writeZip(path, {{QStringLiteral("xl/workbook.xml"), workbookXml()},
                        {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}});
        {
            // Read with the default limits first, to show that the file itself is good and that
            // the refusals below come from the lowered limits alone.
            WorkbookReader r;
            QVERIFY(r.open(path));
            TextMatrix m;
            QVERIFY(r.readSheet(0, &m));
            QCOMPARE(m.size(), 2000);
            QCOMPARE(m[1999], (QStringList{QStringLiteral("2000"), QStringLiteral("电缆2000")}));
        }
        {
            WorkbookLimits l;
            // The 2000 rows unpack to well over 100,000 bytes, while the workbook and relationship
            // parts are a few hundred bytes each. So open() still succeeds and the limit is met
            // when the sheet is read.
            l.maxUnpackedBytes = 10000; // less than the sheet unpacks to
            WorkbookReader r;
            r.setLimits(l);
            QVERIFY(r.open(path));
            TextMatrix m;
            QVERIFY(!r.readSheet(0, &m));
            QVERIFY(r.errorText().contains(QStringLiteral("过大")));
        }
        {
            WorkbookLimits l;
            // The sheet holds 2000 rows of two cells, 4000 in all, far above this limit, while its
            // unpacked size stays within the default one.
            l.maxCells = 100;
            WorkbookReader r;
            r.setLimits(l);
            QVERIFY(r.open(path));
            TextMatrix m;
            QVERIFY(!r.readSheet(0, &m));
            QVERIFY(r.errorText().contains(QStringLiteral("过大")));
        }
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1200.0 << QStringLiteral("1200");
        QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
        QTest::newRow("decimal") << 1200.5 << QStringLiteral("1200.5");
        // In binary the sum is 0.30000000000000004. The text must be rounded to fewer digits than
        // a double can carry, or users would see the noise in their cells.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WorkbookReader::numberText(value), text);
    }

    void plainNumberTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("integer") << QStringLiteral("300") << true;
        QTest::newRow("decimal") << QStringLiteral("-12.5") << true;
        // A zero right before the decimal point is part of an ordinary number; the zeros in front
        // of other digits, as in the next row, mark a code.
        QTest::newRow("zero point") << QStringLiteral("0.25") << true;
        QTest::newRow("leading zero code") << QStringLiteral("00123") << false;
        // Not plain because of the comma, so the typed form would be lost if it were stored as a
        // number. A column marked as Number does accept it, as columnKindsDecideTheCellType shows.
        QTest::newRow("grouped") << QStringLiteral("1,200.50") << false;
        // A double holds whole numbers exactly up to 2^53, which has 16 digits. The last digits of
        // this 18-digit number could change if it were stored as a number.
        QTest::newRow("identity number") << QStringLiteral("440301199001011234") << false;
        QTest::newRow("text") << QStringLiteral("12a") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void plainNumberTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(IsPlainNumberText(text), number);
    }
};

// The guiless main sets up a QCoreApplication, which is enough for QProcess and the file classes,
// so these tests run without a display.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
