// The header captions a company words itself: what a stored row shows, and
// what the caption editor stores.
#include "HeaderCaptions.h"
#include "Lookups.h"
#include "Sql.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// Value of ftablename that groups the caption rows of this header; together with FCOLID it picks
// out one row in these tests.
const QString kLayout = QStringLiteral("送货单表头文字");

// Reads a column straight from the table, so a test sees what was really written and not defaults
// put in while reading. The column name goes into the statement as text, because identifiers
// cannot be bound; pass only fixed names.
QString stored(const QString& column, int colId)
{
    return FieldText(
        sql::scalar(QStringLiteral("SELECT %1 FROM picxGridsetting WHERE ftablename = :t AND FCOLID = :c").arg(column),
                    {{QStringLiteral("t"), kLayout}, {QStringLiteral("c"), colId}}));
}

} // namespace

// init and cleanup also run around each data row, so a save made by one row of theEditorsSave
// cannot reach the next.
class TestHeaderCaptions : public QObject {
    Q_OBJECT

private slots:
    void init() { m_db = std::make_unique<TestDb>(); }
    void cleanup() { m_db.reset(); }

    // Qt Test pairs this with styleOfARow by its name. Each row must stream its values in the
    // order and with the types of the columns: five inputs, then the expected result. The u suffix
    // matters, since the rgb column is quint32 and a plain int would not fit it.
    void styleOfARow_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("flags"); // b i u
        QTest::addColumn<QString>("family");
        QTest::addColumn<quint32>("rgb");
        QTest::newRow("all defaults") << ""
                                      << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "默认:" << 8 << ""
                                      << "TAHOMA" << 0x000000u;
        // A caption of blanks counts as empty and falls back to the default name, while the size,
        // font and colour given are kept.
        QTest::newRow("blanks take the default name") << "   "
                                                      << "12"
                                                      << ""
                                                      << "黑体"
                                                      << "RED"
                                                      << "默认:" << 12 << ""
                                                      << "黑体" << 0xFF0000u;
        // Size 1 is replaced by 8, and the next row shows that 2 is kept, so the two pin the
        // border between them.
        QTest::newRow("size 1") << "客户:"
                                << "1"
                                << ""
                                << ""
                                << ""
                                << "客户:" << 8 << ""
                                << "TAHOMA" << 0u;
        QTest::newRow("size 2 stays") << "客户:"
                                      << "2"
                                      << ""
                                      << ""
                                      << ""
                                      << "客户:" << 2 << ""
                                      << "TAHOMA" << 0u;
        // When reading, a size that is no number quietly becomes 8; when saving, the same text is
        // refused, see aSizeThatIsNoNumberWritesNothing.
        QTest::newRow("size not a number") << "客户:"
                                           << "大"
                                           << ""
                                           << ""
                                           << ""
                                           << "客户:" << 8 << ""
                                           << "TAHOMA" << 0u;
        // Styles are a comma-separated list of names, and the expected letters stand for them:
        // bold and underline give "bu".
        QTest::newRow("bold underlined") << "x"
                                         << "9"
                                         << "fsBold,fsUnderline"
                                         << ""
                                         << "navy"
                                         << "x" << 9 << "bu"
                                         << "TAHOMA" << 0x000080u;
        // The colour name is matched without its outer blanks and regardless of case, so " Teal "
        // gives 0x008080.
        QTest::newRow("italic") << "x"
                                << "9"
                                << "fsItalic"
                                << ""
                                << " Teal "
                                << "x" << 9 << "i"
                                << "TAHOMA" << 0x008080u;
        // A name outside the standard colours falls back to black instead of failing.
        QTest::newRow("unknown colour") << "x"
                                        << "9"
                                        << ""
                                        << ""
                                        << "clPink"
                                        << "x" << 9 << ""
                                        << "TAHOMA" << 0u;
        QTest::newRow("caption trimmed") << "  送货单号: "
                                         << ""
                                         << ""
                                         << ""
                                         << "WHITE"
                                         << "送货单号:" << 8 << ""
                                         << "TAHOMA" << 0xFFFFFFu;
    }

    // Works on a row built in memory and neither reads nor writes captions in the database. The
    // default name is the same for each data row, so 默认: in the result means the fallback was
    // taken.
    void styleOfARow()
    {
        QFETCH(QString, show);
        QFETCH(QString, size);
        QFETCH(QString, style);
        QFETCH(QString, font);
        QFETCH(QString, color);
        QFETCH(QString, caption);
        QFETCH(int, points);
        QFETCH(QString, flags);
        QFETCH(QString, family);
        QFETCH(quint32, rgb);
        CaptionRow r;
        r.colId = 2;
        r.showName = show;
        r.defaultName = QStringLiteral("默认:");
        r.fontSize = size;
        r.fontStyle = style;
        r.fontName = font;
        r.fontColor = color;
        const CaptionStyle s = CaptionStyleOf(r);
        QCOMPARE(s.caption, caption);
        QCOMPARE(s.size, points);
        // Each flag is compared both ways: a letter missing from flags demands that the style is
        // off, so a stray bold or underline fails too.
        QCOMPARE(s.bold, flags.contains('b'));
        QCOMPARE(s.italic, flags.contains('i'));
        QCOMPARE(s.underline, flags.contains('u'));
        QCOMPARE(s.fontName, family);
        QCOMPARE(s.rgb, rgb);
    }

    // Names are found in any case. Orange and a null name have no colour here, so the fall back to
    // black seen in styleOfARow is made by CaptionStyleOf, not by this lookup.
    void theSixteenColours()
    {
        QCOMPARE(StandardColorNames().size(), 16);
        QCOMPARE(*StandardColor(QStringLiteral("silver")), 0xC0C0C0u);
        QCOMPARE(*StandardColor(QStringLiteral("FUCHSIA")), 0xFF00FFu);
        QCOMPARE(*StandardColor(QStringLiteral("Lime")), 0x00FF00u);
        QVERIFY(!StandardColor(QStringLiteral("Orange")));
        QVERIFY(!StandardColor(QString()));
    }

    // A fresh test database already holds the 24 captions of this layout; the tests below rely on
    // that count and on the order, from the bill number to 备注4.
    void theNewDatabaseHoldsTheRows()
    {
        const QList<CaptionStyle> styles = CaptionStyles(kLayout);
        QCOMPARE(styles.size(), 24);
        QCOMPARE(styles.first().caption, QStringLiteral("送货单号:"));
        QCOMPARE(styles.last().caption, QStringLiteral("备注4:"));
    }

    void rowsOutsideTheLabelsAreLeftOut()
    {
        // Column id 25 lies just past the 24 labels, so this row must be ignored even though it
        // has a caption.
        sql::exec(
            QStringLiteral(
                "INSERT INTO picxGridsetting (ftablename, FCOLID, fshowname, findex) VALUES (:t, 25, '多余', 25)"),
            {{QStringLiteral("t"), kLayout}});
        // Both texts are cleared, because a row that still has a default name would show that one
        // instead.
        sql::exec(QStringLiteral(
                      "UPDATE picxGridsetting SET fshowname = '', FSTR1 = '' WHERE ftablename = :t AND FCOLID = 3"),
                  {{QStringLiteral("t"), kLayout}});
        const QList<CaptionStyle> styles = CaptionStyles(kLayout);
        // 24 rows plus the extra one make 25; dropping the extra one and the one without text
        // leaves 23.
        QCOMPARE(styles.size(), 23);
        for (const CaptionStyle& s : styles)
            QVERIFY(s.colId != 3 && s.colId != 25);
    }

    // The inputs run font, colour, style here, unlike styleOfARow_data, where the style comes
    // before font and colour.
    void theEditorsSave_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("expected"); // caption, size, font, colour, style
        // Empty fields are stored as explicit defaults, the caption becoming the row's default
        // name. The font is written as Tahoma, whereas CaptionStyleOf answers TAHOMA for an empty
        // one.
        QTest::newRow("empties") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << QStringList{"客户名称:", "8", "Tahoma", "BLACK", ""};
        // The quote and percent sign must come back unchanged from the table. Size 0 becomes 8,
        // and the colour is stored in capitals.
        QTest::newRow("zero") << "甲'方%"
                              << "0"
                              << "宋体"
                              << "red"
                              << "fsBold" << QStringList{"甲'方%", "8", "宋体", "RED", "fsBold"};
        // The caption is trimmed before it is stored, and size 1 becomes 8 just as it does when
        // reading.
        QTest::newRow("one") << " 乙方 "
                             << "1"
                             << "黑体"
                             << "Navy"
                             << "fsBold,fsItalic" << QStringList{"乙方", "8", "黑体", "NAVY", "fsBold,fsItalic"};
        QTest::newRow("two stays") << "丙"
                                   << "2"
                                   << "Arial"
                                   << "White"
                                   << "" << QStringList{"丙", "2", "Arial", "WHITE", ""};
    }

    // Edits one row of the full list, saves the whole list, then checks the table itself.
    void theEditorsSave()
    {
        QFETCH(QString, show);
        QFETCH(QString, size);
        QFETCH(QString, font);
        QFETCH(QString, color);
        QFETCH(QString, style);
        QFETCH(QStringList, expected);
        QList<CaptionRow> rows = ReadCaptionRows(kLayout, true);
        QCOMPARE(rows.size(), 24);
        // A reference, so the edits land in the list that is saved. Index 1 holds column id 2, as
        // the list counts from 0 and the ids from 1.
        CaptionRow& r = rows[1];
        QCOMPARE(r.colId, 2);
        r.showName = show;
        r.fontSize = size;
        r.fontName = font;
        r.fontColor = color;
        r.fontStyle = style;
        QVERIFY(SaveCaptionRows(rows));
        QCOMPARE(QStringList({stored("fshowname", 2), stored("FFONTSIZE", 2), stored("FFONTNAME", 2),
                              stored("FFONTCOLOR", 2), stored("FFONTSTYLE", 2)}),
                 expected);
        // Every other row takes the defaults for what it left empty.
        QCOMPARE(stored("FFONTCOLOR", 5), QStringLiteral("BLACK"));
        QCOMPARE(stored("fshowname", 5), QStringLiteral("联系人:"));
    }

    // The save is all or nothing: row 0 has a valid edit and stands before the bad row, yet its
    // old caption must still be in the table.
    void aSizeThatIsNoNumberWritesNothing()
    {
        QList<CaptionRow> rows = ReadCaptionRows(kLayout, true);
        rows[0].showName = QStringLiteral("新号:");
        rows[3].fontSize = QStringLiteral("大");
        // Starts at -1 so that the 3 checked below can only come from the call. It is the index in
        // the list, not the column id, which the index plus one would give.
        int bad = -1;
        QVERIFY(!SaveCaptionRows(rows, &bad));
        QCOMPARE(bad, 3);
        QCOMPARE(stored("fshowname", 1), QStringLiteral("送货单号:"));
        // A successful save would have filled in BLACK here, so an empty colour shows that not
        // even the defaults were written.
        QCOMPARE(stored("FFONTCOLOR", 1), QString());
    }

private:
    // Holds the test's database; resetting it in cleanup discards the saved captions before the
    // next test or data row begins.
    std::unique_ptr<TestDb> m_db;
};

// No widgets are involved, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestHeaderCaptions)
#include "tst_db_headercaptions.moc"
