// Figures on the grid are read whole or not at all: the text a footer cell
// and a data cell draw at their width, columns of figures sized to them on
// each fill, "###" in a column the user narrowed, and a long list's unread
// rows left unread while its columns are sized.

#include "FittedText.h"
#include "grid/StringGrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {

// The large figures of a year of data: the footer sums and the data cells
// that came out cut.
const QStringList kFigures{QStringLiteral("-194,077.000"),   QStringLiteral("6,861,367.000"),
                           QStringLiteral("204,352,276.88"), QStringLiteral("1774306351.560"),
                           QStringLiteral("111697.50"),      QStringLiteral("2024-06-01"),
                           QStringLiteral("SS0001234"),      QStringLiteral("2024-06-01 08:30:00")};

// A figure shown is the figure or the mark (as much of it as has room, or
// nothing in no room at all), never a part of the figure.
bool wholeOrMarked(const QString& shown, const QString& figure)
{
    return shown == figure || shown == fittedtext::NoRoomMark().left(shown.size());
}

// One column per figure, each `width` wide; every figure in data row 1 and
// in the footer (left-aligned in even columns, as finders align texts).
void layOut(StringGrid& g, int width)
{
    g.setFloatingFooter(true);
    g.beginUpdate();
    g.setColCount(int(kFigures.size()) + 1);
    g.setRowCount(4);
    for (int c = 1; c <= kFigures.size(); ++c) {
        g.setCells(c, 0, QStringLiteral("列%1").arg(c));
        g.setColWidth(c, width);
        g.setColAlignment(c, c % 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        g.setCells(c, 1, kFigures[c - 1]);
        g.setCells(c, g.footerRow(), kFigures[c - 1]);
    }
    g.setCells(1, 2, QStringLiteral("华南电器行有限公司华南电器行有限公司"));
    g.endUpdate();
}

// Counts the paints of the widget it filters.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : m_paints(paints) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int& m_paints;
};

// The least width of column 1 that shows cell (1, 1) whole (0: none up to
// 200 pixels); the column is left at that width.
int leastWidthShowing(StringGrid& g, const QString& text)
{
    for (int width = 10; width < 200; ++width) {
        g.setColWidth(1, width);
        if (g.cellShownText(1, 1) == text)
            return width;
    }
    return 0;
}

} // namespace

class TestGridFigures : public QObject {
    Q_OBJECT
private slots:
    void figuresAreTold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("figure");
        for (const QString& f : kFigures)
            QTest::newRow(qPrintable(f)) << f << true;
        QTest::newRow("percent") << QStringLiteral("12.5%") << true;
        QTest::newRow("currency") << QStringLiteral("￥1,234.50") << true;
        QTest::newRow("dashed bill number") << QStringLiteral("XS-2024-0001") << true;
        QTest::newRow("time") << QStringLiteral("08:30") << true;
        QTest::newRow("name") << QStringLiteral("华南电器行") << false;
        QTest::newRow("model with spec") << QStringLiteral("YJV-3*2.5") << false;
        QTest::newRow("words with a number") << QStringLiteral("共 12 条") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("sign alone") << QStringLiteral("-") << false;
        QTest::newRow("caption") << QStringLiteral("合计") << false;
    }
    void figuresAreTold()
    {
        QFETCH(QString, text);
        QFETCH(bool, figure);
        QCOMPARE(fittedtext::IsFigure(text), figure);
    }

    void fitKeepsFiguresWholeAndElidesTexts()
    {
        const QFont font;
        const QFontMetrics fm(font);
        for (const QString& f : kFigures) {
            const int full = fittedtext::TextWidth(f, font);
            QCOMPARE(fittedtext::Fit(f, font, full), f);
            for (int width : {full - 1, full / 2, fm.horizontalAdvance(QStringLiteral("#")), 0}) {
                const QString shown = fittedtext::Fit(f, font, width);
                QVERIFY2(wholeOrMarked(shown, f), qPrintable(f + " -> " + shown));
                QVERIFY(fittedtext::TextWidth(shown, font) <= std::max(width, 0));
            }
        }
        const QString name = QStringLiteral("华南电器行有限公司");
        const QString cut = fittedtext::Fit(name, font, fm.horizontalAdvance(name) / 2);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(cut.chopped(1)));
    }

    // Text is laid out in fractions of a pixel: a figure a fraction wider
    // than its room was let through whole, and the style's own drawing then
    // cut it to "99999.…". A figure is whole exactly where Qt would draw it
    // whole, and "###" wherever Qt would cut it.
    void figuresAreWholeWhereQtDrawsThemWhole()
    {
        const QFont font = QTableView().font();
        const QFontMetrics fm(font);
        QStringList figures = kFigures;
        figures << QStringLiteral("99999.99") << QStringLiteral("123456.79") << QStringLiteral("12345677765.43");
        bool fractional = false;
        for (const QString& f : figures) {
            fractional = fractional || fm.horizontalAdvance(f) < QFontMetricsF(font).horizontalAdvance(f);
            for (int w = fm.horizontalAdvance(f) - 2; w <= fm.horizontalAdvance(f) + 2; ++w) {
                const bool qtWhole = fm.elidedText(f, Qt::ElideRight, w) == f;
                const QString shown = fittedtext::Fit(f, font, w);
                QVERIFY2((shown == f) == qtWhole,
                         qPrintable(QStringLiteral("%1 in %2 px -> %3").arg(f).arg(w).arg(shown)));
                QVERIFY2(wholeOrMarked(shown, f), qPrintable(shown));
            }
        }
        // The fault needs a figure the font lays out wider than its rounded width.
        QVERIFY(fractional);
    }

    // A figure painted without room widens its column by what it lacks.
    void aCutFigureWidensItsColumnToWhole()
    {
        StringGrid g;
        g.resize(600, 200);
        g.beginUpdate();
        g.setColCount(2);
        g.setRowCount(2);
        g.setCells(1, 1, QStringLiteral("99999.99"));
        g.endUpdate();
        const QString f = g.cells(1, 1);
        const int room = leastWidthShowing(g, f);
        QVERIFY(room > 0);
        g.setColWidth(1, room - 1);
        QCOMPARE(g.cellShownText(1, 1), fittedtext::NoRoomMark());
        g.setFitFigureColumns(true);
        g.setColWidth(1, room - 1);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTRY_COMPARE(g.cellShownText(1, 1), f);
        QCOMPARE(g.colWidth(1), room);
    }

    // A figure that fits its column is measured again once it is drawn in
    // another font or with less room in its cell: the column widens and the
    // figure shows whole, however often it was measured and painted before.
    void aFigureIsMeasuredAgainInAnotherFontOrRoom_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("made bold") << QStringLiteral("bold");
        QTest::newRow("cells padded by a style sheet") << QStringLiteral("padded");
    }

    void aFigureIsMeasuredAgainInAnotherFontOrRoom()
    {
        QFETCH(QString, change);
        StringGrid g;
        g.resize(600, 200);
        // The sheet is changed later, not set: the view keeps its style.
        if (change == QLatin1String("padded"))
            g.view()->setStyleSheet(QStringLiteral("QTableView::item { padding: 0px; }"));
        g.beginUpdate();
        g.setColCount(3);
        g.setRowCount(3);
        g.setCells(1, 1, QStringLiteral("88,888.88"));
        g.setCells(1, 2, QStringLiteral("88,888.88"));
        g.setCells(2, 1, QStringLiteral("名称"));
        g.endUpdate();
        const QString f = g.cells(1, 1);
        const int room = leastWidthShowing(g, f);
        QVERIFY(room > 0);
        g.setFitFigureColumns(true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Measured and painted a few times at its own width: it fits.
        for (int i = 0; i < 3; ++i)
            g.view()->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(g.colWidth(1), room);
        QCOMPARE(g.cellShownText(1, 1), f);

        if (change == QLatin1String("bold"))
            g.setCellFontStyle(1, 1, true, false, QColor());
        else
            g.view()->setStyleSheet(QStringLiteral("QTableView::item { padding: 0px 9px; }"));
        g.view()->viewport()->update();
        QTRY_COMPARE(g.cellShownText(1, 1), f);
        QVERIFY2(g.colWidth(1) > room, qPrintable(QString::number(g.colWidth(1))));
        QCOMPARE(g.cellShownText(1, 2), f);
    }

    // The footer and the data cells as painted in columns too narrow for
    // them: whole or "###", never the head or tail of a figure.
    void narrowColumnsShowMarksNotParts()
    {
        StringGrid g;
        g.resize(1400, 300);
        g.setFitFigureColumns(false); // the columns stay as narrow as laid out
        layOut(g, 40);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        for (int c = 1; c <= kFigures.size(); ++c) {
            const QString f = kFigures[c - 1];
            const QString footer = g.footerShownText(c);
            const QString cell = g.cellShownText(c, 1);
            QVERIFY2(wholeOrMarked(footer, f), qPrintable(f + " footer -> " + footer));
            QVERIFY2(wholeOrMarked(cell, f), qPrintable(f + " cell -> " + cell));
            QCOMPARE(footer, fittedtext::NoRoomMark());
        }
        // A name still loses its end to an ellipsis.
        QVERIFY(g.cellShownText(1, 2).endsWith(QChar(0x2026)));
    }

    // With figure columns on, the fill sizes each column to its widest
    // figure and its footer: every one shows whole.
    void fillSizesFigureColumns()
    {
        StringGrid g;
        g.resize(1800, 300);
        g.setFitFigureColumns(true);
        layOut(g, 40);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        for (int c = 1; c <= kFigures.size(); ++c) {
            QCOMPARE(g.footerShownText(c), kFigures[c - 1]);
            QCOMPARE(g.cellShownText(c, 1), kFigures[c - 1]);
        }
        // Texts are not what sizes a column: a long name still elides.
        QVERIFY(g.cellShownText(1, 2).endsWith(QChar(0x2026)));

        // The user narrows a column: it keeps that width and shows the mark.
        const int amount = 3;
        g.view()->horizontalHeader()->resizeSection(amount, 30);
        QCoreApplication::processEvents();
        QCOMPARE(g.colWidth(amount), 30);
        for (const QString& shown : {g.cellShownText(amount, 1), g.footerShownText(amount)}) {
            QVERIFY(!shown.isEmpty() && shown != kFigures[amount - 1]);
            QVERIFY2(wholeOrMarked(shown, kFigures[amount - 1]), qPrintable(shown));
        }
        QTest::qWait(20); // painting does not widen it again
        QCOMPARE(g.colWidth(amount), 30);

        // The next search lays the columns out again and sizes them; a
        // column wider than its figures is never narrowed.
        g.beginUpdate();
        g.setColWidth(amount, 40);
        g.setColWidth(2, 500);
        g.endUpdate();
        QCOMPARE(g.cellShownText(amount, 1), kFigures[amount - 1]);
        QCOMPARE(g.colWidth(2), 500);
    }

    // A long list sized on its fill reads none of its waiting rows; a
    // figure that comes into sight later without room widens its column
    // once the view has painted it.
    void longListIsSizedWithoutReadingIt()
    {
        StringGrid g;
        g.resize(600, 200);
        g.setFitFigureColumns(true);
        g.setFloatingFooter(true);
        const int rows = 5000;
        g.beginUpdate();
        g.setColCount(3);
        g.setRowCount(rows + 2);
        g.setColWidth(1, 40);
        g.setColWidth(2, 40);
        g.setCells(2, g.footerRow(), QStringLiteral("204,352,276.88"));
        g.setRowFiller(
            [](int row, QString* cells) {
                cells[1] = QStringLiteral("客户%1").arg(row);
                // Later rows hold longer figures.
                cells[2] = row > 4000 ? QStringLiteral("2,817,575,000.43") : QStringLiteral("%1.00").arg(row);
            },
            [](int row) { return QString::number(row); });
        g.endUpdate();
        QCOMPARE(g.model()->pendingRows(), rows);
        QCOMPARE(g.footerShownText(2), QStringLiteral("204,352,276.88"));
        const int sized = g.colWidth(2);

        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(g.model()->pendingRows() > rows - 100); // only the rows in sight were read
        g.view()->scrollToBottom();
        QTRY_VERIFY(g.colWidth(2) > sized);
        QCOMPARE(g.cellShownText(2, rows), QStringLiteral("2,817,575,000.43"));
        QVERIFY(g.model()->pendingRows() > 0);
    }

    // Rows that come into sight are measured before the view draws them:
    // on the fill of a shown list, a scroll, a sort and a taller window, a
    // figure in sight is whole at once, with no "###" painted first (which
    // would widen its column after the paint) and, for the fill, no second
    // paint. A column the user narrowed keeps its width and shows the mark.
    void rowsInSightAreMeasuredBeforeThePaint_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"fill", "scroll", "sort", "taller"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void rowsInSightAreMeasuredBeforeThePaint()
    {
        QFETCH(QString, how);
        const int rows = 5000;
        const QString wide = QStringLiteral("2,817,575,000.43");
        // Where the wide figures lie: in the first screen for a fill, else
        // where only the scroll, the sort or the taller window brings them.
        const auto isWide = [&how](int row) {
            if (how == QLatin1String("fill"))
                return true;
            if (how == QLatin1String("taller"))
                return row >= 8 && row <= 12;
            return row > 4000;
        };
        StringGrid g;
        g.resize(600, how == QLatin1String("taller") ? 120 : 300);
        g.setFitFigureColumns(true);
        // A search before: the list already scrolls.
        g.beginUpdate();
        g.setColCount(4);
        g.setRowCount(200);
        for (int r = 1; r < 200; ++r)
            g.setCells(2, r, QStringLiteral("1.00"));
        g.endUpdate();
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The user narrows column 3 before the search.
        g.view()->horizontalHeader()->resizeSection(3, 30);
        QCoreApplication::processEvents();

        int paints = 0;
        PaintCounter counter(paints);
        g.view()->viewport()->installEventFilter(&counter);
        g.beginUpdate();
        g.setRowCount(rows + 1);
        g.setColWidth(1, 40);
        g.setColWidth(2, 40);
        g.setRowFiller(
            [&isWide, &wide](int row, QString* cells) {
                cells[1] = QStringLiteral("客户%1").arg(row);
                cells[2] = isWide(row) ? wide : QStringLiteral("%1.00").arg(row % 100);
                cells[3] = cells[2];
            },
            [](int row) { return QString::number(row); });
        g.endUpdate();
        if (how == QLatin1String("fill"))
            QVERIFY(g.model()->pendingRows() < rows); // the first screen was read, not the list
        QVERIFY(g.model()->pendingRows() > rows - 100);
        const int narrow = g.colWidth(2);
        if (how != QLatin1String("fill")) {
            QCoreApplication::processEvents();
            paints = 0;
            if (how == QLatin1String("scroll"))
                g.view()->scrollToBottom();
            else if (how == QLatin1String("sort"))
                g.sortByColumn(2, Qt::DescendingOrder);
            else
                g.resize(600, 400);
        }
        // A sort's rows are measured as its paint starts, before they are
        // drawn; the others' before any paint.
        if (how == QLatin1String("sort")) {
            QCOMPARE(paints, 0);
            g.view()->viewport()->repaint();
            QCOMPARE(paints, 1);
        }
        QCOMPARE(paints, how == QLatin1String("sort") ? 1 : 0);

        // The rows now in sight fit.
        const int top = GridModel::toGridRow(g.view()->rowAt(0));
        const int bottom = GridModel::toGridRow(g.view()->rowAt(g.view()->viewport()->height() - 1));
        QVERIFY(top >= 1 && bottom >= top);
        int wideInSight = 0;
        for (int r = top; r <= bottom; ++r) {
            const QString text = g.cells(2, r);
            QCOMPARE(g.cellShownText(2, r), text);
            wideInSight += text == wide ? 1 : 0;
            const QString marked = g.cellShownText(3, r);
            QVERIFY2(wholeOrMarked(marked, text) && (text != wide || marked != text), qPrintable(marked));
        }
        QVERIFY(wideInSight > 0);
        if (how != QLatin1String("fill"))
            QVERIFY(g.colWidth(2) > narrow);
        QCOMPARE(g.colWidth(3), 30);

        // The paint shows them as measured; no column is widened after it,
        // and the fill paints once.
        const int widths[] = {g.colWidth(1), g.colWidth(2), g.colWidth(3)};
        QTest::qWait(50);
        QVERIFY(paints >= 1);
        QCOMPARE(g.colWidth(1), widths[0]);
        QCOMPARE(g.colWidth(2), widths[1]);
        QCOMPARE(g.colWidth(3), widths[2]);
        if (how == QLatin1String("fill"))
            QCOMPARE(paints, 1);
        g.view()->viewport()->removeEventFilter(&counter);
    }

    // The fill measures only a few figures of each of a column's longest
    // lengths; a figure as long but wider (a positive amount among many
    // negative ones) that comes into sight cut widens its column by what it
    // lacks, and then shows whole.
    void aWiderFigureOfTheSameLengthShowsWhole()
    {
        StringGrid g;
        g.resize(600, 300);
        g.setFitFigureColumns(true);
        const int rows = 200;
        const int wide = 150;
        const QString narrowFigure = QStringLiteral("-1,111.11");
        const QString wideFigure = QStringLiteral("88,888.88");
        QCOMPARE(narrowFigure.size(), wideFigure.size());
        const QFontMetrics fm(g.view()->font());
        QVERIFY(fm.horizontalAdvance(wideFigure) > fm.horizontalAdvance(narrowFigure));
        g.beginUpdate();
        g.setColCount(2);
        g.setRowCount(rows + 1);
        g.setColWidth(1, 30);
        for (int r = 1; r <= rows; ++r)
            g.setCells(1, r, r == wide ? wideFigure : narrowFigure);
        g.endUpdate();
        QCOMPARE(g.cellShownText(1, 1), narrowFigure);

        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.view()->scrollTo(g.model()->index(GridModel::toModelRow(wide), 1));
        QTRY_COMPARE(g.cellShownText(1, wide), wideFigure);
        QCOMPARE(g.cellShownText(1, 1), narrowFigure);
        // Widened by what it lacked, not more: one pixel less cuts it again.
        const int width = g.colWidth(1);
        g.setColWidth(1, width - 1);
        const QString shown = g.cellShownText(1, wide);
        QVERIFY2(shown != wideFigure && wholeOrMarked(shown, wideFigure), qPrintable(shown));
    }

    // A column of codes reads its texts as figures whatever they look like:
    // sized to them on the fill, "###" once the user narrows it, never a
    // part of a code; the same texts in another column still elide.
    void codesShowWholeInTheirColumn()
    {
        const QStringList codes{QStringLiteral("!!XS20241216-0001"), QStringLiteral("华南A-12号"),
                                QStringLiteral("YJV-3*2.5-电缆")};
        for (const QString& code : codes)
            QVERIFY2(!fittedtext::IsFigure(code), qPrintable(code)); // else the text alone would keep it whole
        StringGrid g;
        g.resize(900, 300);
        g.setFitFigureColumns(true);
        g.beginUpdate();
        g.setColCount(3);
        g.setRowCount(int(codes.size()) + 1);
        for (int c = 1; c <= 2; ++c) {
            g.setCells(c, 0, QStringLiteral("号"));
            g.setColWidth(c, 30);
        }
        g.setColShowsWhole(1, true);
        for (int r = 1; r <= codes.size(); ++r) {
            g.setCells(1, r, codes[r - 1]);
            g.setCells(2, r, codes[r - 1]);
        }
        g.endUpdate();
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        for (int r = 1; r <= codes.size(); ++r) {
            QTRY_COMPARE(g.cellShownText(1, r), codes[r - 1]);
            QVERIFY(g.cellShownText(2, r).endsWith(QChar(0x2026)));
        }
        QVERIFY(g.colShowsWhole(1));
        QVERIFY(!g.colShowsWhole(2));

        g.view()->horizontalHeader()->resizeSection(1, 40);
        QCoreApplication::processEvents();
        for (int r = 1; r <= codes.size(); ++r) {
            const QString shown = g.cellShownText(1, r);
            QVERIFY2(shown == fittedtext::NoRoomMark().left(shown.size()), qPrintable(shown));
        }
        QTest::qWait(20); // painting does not widen it again
        QCOMPARE(g.colWidth(1), 40);
    }

    // A column as shipped is widened to its caption ("推导性数量1" in 64
    // pixels was cut); one the user narrowed keeps its width.
    void columnsTakeTheirCaptionsWidth()
    {
        StringGrid g;
        g.resize(900, 300);
        g.setFitFigureColumns(true);
        const QString caption = QStringLiteral("推导性数量1");
        g.beginUpdate();
        g.setColCount(3);
        g.setRowCount(2);
        g.setCells(1, 0, caption);
        g.setCells(2, 0, QStringLiteral("单位"));
        g.setColWidth(1, 64);
        g.setColWidth(2, 64);
        g.setCells(1, 1, QStringLiteral("1.00"));
        g.endUpdate();
        const int need = g.header()->captionWidth(1);
        QVERIFY2(need > 64, qPrintable(QString::number(need))); // the caption did not fit as shipped
        QCOMPARE(g.colWidth(1), need);
        QCOMPARE(g.colWidth(2), 64); // a short caption is never a reason to narrow

        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.view()->horizontalHeader()->resizeSection(1, 50);
        QCoreApplication::processEvents();
        g.beginUpdate();
        g.setCells(1, 1, QStringLiteral("2.00"));
        g.endUpdate();
        QCOMPARE(g.colWidth(1), 50);
    }

    // The current cell is drawn bold where the grid marks it: a figure that
    // fits plain but not bold widens its column to the bold width at the
    // next paint, measured in the font it is drawn in.
    void theBoldCurrentCellShowsItsFigureWhole()
    {
        StringGrid g;
        g.resize(900, 300);
        g.setFitFigureColumns(true);
        g.setActiveCellColor(QColor(255, 255, 200), true);
        const QString figure = QStringLiteral("1,774,306,351,888.56");
        QFont bold = g.view()->font();
        bold.setBold(true);
        const int plainWidth = fittedtext::TextWidth(figure, g.view()->font());
        // Bold must need more than the one pixel a report in the plain font would add.
        QVERIFY2(fittedtext::TextWidth(figure, bold) > plainWidth + 2, "the bold font is no wider");
        g.beginUpdate();
        g.setColCount(3);
        g.setRowCount(3);
        g.setColWidth(1, 30);
        g.setColWidth(2, 30);
        g.setCells(1, 1, figure);
        g.setCells(1, 2, QStringLiteral("1.00"));
        g.setCells(2, 1, QStringLiteral("1"));
        g.setCells(2, 2, QStringLiteral("2"));
        g.endUpdate();
        g.setCurrentCell(2, 2);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(g.cellShownText(1, 1), figure); // sized to it in the plain font
        const int plainSized = g.colWidth(1);

        g.setCurrentCell(1, 1);
        g.view()->viewport()->repaint();
        QCoreApplication::processEvents();
        QVERIFY(g.colWidth(1) > plainSized);
        QCOMPARE(g.cellShownText(1, 1), figure);
    }
};

QTEST_MAIN(TestGridFigures)
#include "tst_gridfigures.moc"
