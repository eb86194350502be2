// Pictures in the database and the print-parameter columns.
#include "AppHome.h"
#include "FuncLibFixtures.h"
#include "Pictures.h"
#include "PrintParaFields.h"
#include "TestDb.h"

#include <QFile>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace fixtures;

namespace {

// Checks that pictures stored by name come back byte for byte, that they can be written out as
// files, and that print parameters become columns of a select list. SavePhoto() fills
// cq_doc_photo, LoadPhoto() reads it back, and StagePhoto() and ExtractCompanyLogo() write into
// the "gif" folder of the application home. init() clears the tables but not that folder, so files
// outlive a test. The print-parameter tests build a statement from GetPrintParaFields() and run
// it, to see that the database reads it as meant.
QByteArray everyByte()
{
    // A CR LF pair, each byte value from 0 to 255 and three zeros at the end, 267 bytes in all,
    // reveal line-end conversion, text decoding and cutting at a zero byte.
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    b.append(QByteArray(3, '\0'));
    return b;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also fails when
// the file is missing.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly empties an existing file, and the destructor of f flushes and closes it
// before the caller reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init() { clear({"cq_doc_photo", "cqprintpara"}); }
    void cleanupTestCase() { m_db.reset(); }

    void saveCreatesThenReplacesCaseBlind();
    void bytesKeptExactly();
    void missingPictureLoadsNothing();
    void stageWritesFile();
    void companyLogo();
    void namesThatAreNoFileNames();
    void hostilePictureNames();
    void printParaFieldsEmpty();
    void printParaFieldsAsColumns();
    void printParaQuotesCannotChangeStatement();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestPictures::saveCreatesThenReplacesCaseBlind()
{
    QVERIFY(SavePhoto("mainlogo.PNG", "first"));
    QCOMPARE(count("cq_doc_photo"), 1);
    // The name differs from the first only in letter case, so the content is replaced and the
    // count stays at 1.
    QVERIFY(SavePhoto("MAINLOGO.png", "second"));
    QCOMPARE(count("cq_doc_photo"), 1);
    QCOMPARE(LoadPhoto("MainLogo.Png"), QByteArray("second"));
    QVERIFY(SavePhoto("10.PNG", "panel"));
    QCOMPARE(count("cq_doc_photo"), 2);
    QCOMPARE(LoadPhoto("mainlogo.PNG"), QByteArray("second"));
}

void TestPictures::bytesKeptExactly()
{
    const QByteArray bytes = everyByte();
    QVERIFY(SavePhoto("COMLOGO.gif", bytes));
    QCOMPARE(LoadPhoto("comlogo.gif"), bytes);
    QByteArray big(3 * 1024 * 1024, '\0');
    // i * 131 alone would repeat every 256 bytes as a char; mixing in i >> 7 stretches that to
    // 32768, so a dropped or shifted smaller block shows.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 131) ^ (i >> 7));
    QVERIFY(SavePhoto("11.PNG", big));
    QCOMPARE(LoadPhoto("11.png"), big);
}

void TestPictures::missingPictureLoadsNothing()
{
    QVERIFY(LoadPhoto("12.PNG").isNull());
    sql::exec("INSERT INTO cq_doc_photo (FName) VALUES ('13.PNG')"); // a row without content
    QVERIFY(LoadPhoto("13.png").isNull());
    QVERIFY(StagePhoto("13.PNG").isEmpty());
}

void TestPictures::stageWritesFile()
{
    const QByteArray bytes = everyByte();
    QVERIFY(SavePhoto("14.PNG", bytes));
    const QString path = StagePhoto("14.PNG");
    // The file takes the name as it was asked for.
    QCOMPARE(path, AppHome::file("gif") + "/14.PNG");
    QCOMPARE(fileBytes(path), bytes);
    // 7 bytes over the former 267: any tail of the old file left behind would break the
    // comparison.
    QVERIFY(SavePhoto("14.png", "shorter"));
    QCOMPARE(fileBytes(StagePhoto("14.PNG")), QByteArray("shorter")); // replaced whole
}

void TestPictures::companyLogo()
{
    const QString path = AppHome::file("gif") + "/COMLOGO.gif";
    // The folder is not cleared by init(), so a logo from an earlier run could still be there.
    QFile::remove(path);
    ExtractCompanyLogo(); // no logo stored: nothing is written
    QVERIFY(!QFile::exists(path));
    QVERIFY(QDir().mkpath(AppHome::file("gif")));
    // With no logo stored, an existing file has to stay as it is, neither removed nor emptied.
    writeFile(path, "kept");
    ExtractCompanyLogo();
    QCOMPARE(fileBytes(path), QByteArray("kept"));
    QVERIFY(SavePhoto("comlogo.GIF", everyByte()));
    ExtractCompanyLogo();
    QCOMPARE(fileBytes(path), everyByte());
}

void TestPictures::namesThatAreNoFileNames()
{
    // Names with a slash or backslash, the parent folder and blank names are refused by both
    // calls, before a row or a file appears.
    for (const QString& name : {QString("../setting.ini"), QString("a/b.png"), QString("a\\b.png"), QString(".."),
                                QString(""), QString("  ")}) {
        QVERIFY(!SavePhoto(name, "x"));
        QVERIFY(StagePhoto(name).isEmpty());
    }
    QCOMPARE(count("cq_doc_photo"), 0);
    // From the "gif" folder, "../setting.ini" would land exactly here.
    QVERIFY(!QFile::exists(AppHome::path() + "/setting.ini"));
}

void TestPictures::hostilePictureNames()
{
    int stored = 0;
    for (const QString& name : hostileTexts()) {
        // SavePhoto() refuses backslashes, so these texts are skipped and stored counts the rest.
        // A text with a slash in hostileTexts() would need the same treatment.
        if (name.contains('\\'))
            continue;
        QVERIFY(SavePhoto(name, name.toUtf8()));
        ++stored;
    }
    // Loading starts only after all saves, so a name that overwrote another one would be noticed.
    for (const QString& name : hostileTexts()) {
        if (name.contains('\\'))
            continue;
        QCOMPARE(LoadPhoto(name), name.toUtf8());
    }
    QCOMPARE(count("cq_doc_photo"), stored);
}

void TestPictures::printParaFieldsEmpty()
{
    // The blank column is there even without parameters, and the text ends in a comma: the caller
    // must append at least one more column.
    QCOMPARE(GetPrintParaFields(), QString("'' as 空白内容,"));
    QVERIFY(GetPrintParas().isEmpty());
}

void TestPictures::printParaFieldsAsColumns()
{
    // Ids are out of order on purpose: the columns follow FItemID, not insertion. The row without
    // a name is left out, and the NULL value becomes an empty text.
    sql::exec("INSERT INTO cqprintpara (FItemID, FName, FValue) VALUES (2, '公司电话', '0571-1234'), "
              "(1, '公司名称', '禾岚'), (3, '', 'no name'), (4, '空值', NULL)");
    QCOMPARE(GetPrintParaFields(),
             QString("'' as 空白内容,'禾岚' as \"公司名称\",'0571-1234' as \"公司电话\",'' as \"空值\","));
    QSqlQuery q = sql::exec("SELECT " + GetPrintParaFields() + " 1 AS n");
    QVERIFY(q.next());
    const QSqlRecord r = q.record();
    // The blank column, three named parameters and n make 5.
    QCOMPARE(r.count(), 5);
    QCOMPARE(r.fieldName(0), QString("空白内容"));
    QCOMPARE(q.value(0).toString(), QString(""));
    QCOMPARE(r.fieldName(1), QString("公司名称"));
    QCOMPARE(q.value(1).toString(), QString("禾岚"));
    QCOMPARE(r.fieldName(2), QString("公司电话"));
    QCOMPARE(q.value(2).toString(), QString("0571-1234"));
    const auto pairs = GetPrintParas();
    // The pairs leave out both the blank column and the unnamed row.
    QCOMPARE(pairs.size(), 3);
    QCOMPARE(pairs[0], qMakePair(QString("公司名称"), QString("禾岚")));
}

void TestPictures::printParaQuotesCannotChangeStatement()
{
    // One sale line makes the select below return exactly one row, so a changed statement would
    // show as an extra or missing row.
    addSaleLine({.interId = 1});
    const QStringList names = {"O'Brien", "a\"b", "x' as y, (SELECT 1) as \"z", "%_", "名\"称'"};
    const QStringList values = hostileTexts();
    int id = 0;
    for (const QString& name : names) {
        ++id;
        // Row id gets values[id % size], starting at the second text and wrapping round. The check
        // below uses (i + 1) because its index starts at 0.
        sql::exec("INSERT INTO cqprintpara (FItemID, FName, FValue) VALUES (:i, :n, :v)",
                  {{"i", id}, {"n", name}, {"v", values[id % values.size()]}});
    }
    QSqlQuery q = sql::exec("SELECT " + GetPrintParaFields() + " 1 AS n FROM cqsalebill");
    QVERIFY(q.next());
    const QSqlRecord r = q.record();
    QCOMPARE(r.count(), names.size() + 2);
    for (int i = 0; i < names.size(); ++i) {
        QString name = names[i];
        if (!testOnPostgres())
            name.remove('"'); // Qt's SQLite driver drops double quotes from the column names it reports
        QCOMPARE(r.fieldName(i + 1), name);
        QCOMPARE(q.value(i + 1).toString(), values[(i + 1) % values.size()]);
    }
    QVERIFY(!q.next());
    QCOMPARE(count("cqsalebill"), 1);
    QCOMPARE(count("cqprintpara"), names.size());
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_db_pictures.moc"
