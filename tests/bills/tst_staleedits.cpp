// Cell edits whose arithmetic a failing look-up stopped: run again in the
// order typed before the line's next edit and at a save, what was typed
// after them kept, following their line as lines are added, moved and
// deleted.
#include "LineCases.h"
#include "StaleEdits.h"

#include <QStringListModel>
#include <QtTest>

#include <stdexcept>

using namespace bills;

namespace {

// A model row holding a line as "FIELD=value;..." text: lines move with
// their rows as a grid's do.
class RowLine : public LineValues {
public:
    RowLine(QStringListModel& m, int row) : m_model(&m), m_row(row) {}
    bool has(const QString&) const override { return true; }
    QString text(const QString& field) const override
    {
        for (const auto& [k, v] : linecases::pairs(raw()))
            if (k.compare(field, Qt::CaseInsensitive) == 0)
                return v;
        return QString();
    }
    void setText(const QString& field, const QString& value) override
    {
        QStringList items;
        bool set = false;
        for (const auto& [k, v] : linecases::pairs(raw())) {
            const bool it = k.compare(field, Qt::CaseInsensitive) == 0;
            items << k + QLatin1Char('=') + (it ? value : v);
            set = set || it;
        }
        if (!set)
            items << field.toUpper() + QLatin1Char('=') + value;
        m_model->setData(m_model->index(m_row), items.join(QLatin1Char(';')));
    }

private:
    QString raw() const { return m_model->data(m_model->index(m_row)).toString(); }
    QStringListModel* m_model;
    int m_row;
};

// The arithmetic of a product P1 (model BV, price 2, weight 0.5 a unit) with
// a database that may be away: the code fills model and price, then the
// amount; the quantity writes the amount, then looks up the weight; the
// price writes the amount alone.
struct Arithmetic {
    bool away = false;
    int runs = 0;

    void lookUp() const
    {
        if (away)
            throw std::runtime_error("the database is away");
    }
    static void amount(LineValues& l)
    {
        l.setText("FAMOUNT", QString::number(l.text("FQTY").toDouble() * l.text("FPRICE").toDouble()));
    }
    EditOutcome operator()(LineValues& l, const QString& field)
    {
        ++runs;
        if (field == QLatin1String("FBIANMA")) {
            lookUp();
            l.setText("FXINGHAO", "BV");
            l.setText("FPRICE", "2");
            amount(l);
        } else if (field == QLatin1String("FQTY")) {
            amount(l);
            lookUp();
            l.setText("FWEIGHT", QString::number(l.text("FQTY").toDouble() * 0.5));
        } else if (field == QLatin1String("FPRICE")) {
            amount(l);
        }
        return {};
    }
};

struct Grid {
    QStringListModel model;
    Arithmetic math;
    StaleEdits stale;
    QList<RowLine> held;

    explicit Grid(const QStringList& rows) : model(rows) {}
    QPersistentModelIndex at(int row) { return QPersistentModelIndex(model.index(row)); }
    QString row(int r) { return model.data(model.index(r)).toString(); }
    QString cell(int r, const char* field) { return RowLine(model, r).text(QLatin1String(field)); }
    StaleEdits::Run run()
    {
        return [this](LineValues& l, const QString& f) { return math(l, f); };
    }
    // The clerk types `value` into `field` of `row` and ends the cell; false
    // when the edit's arithmetic failed.
    bool type(int row, const QString& field, const QString& value)
    {
        RowLine line(model, row);
        line.setText(field, value);
        try {
            stale.edit(at(row), line, field, run());
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }
    // The save's settling: the row that failed, -1 none.
    int settle()
    {
        int failed = -1;
        try {
            stale.settle(
                [this](int r) -> LineValues& {
                    held.append(RowLine(model, r));
                    return held.last();
                },
                run(), &failed);
        } catch (const std::runtime_error&) {
            return failed;
        }
        return -1;
    }
};

} // namespace

class TestStaleEdits : public QObject {
    Q_OBJECT
private slots:
    // 5 rolls weighed, 6 typed while the database is away: the amount is
    // 6's, the weight still 5's until the line is worked out again.
    void aStaleWeightIsWorkedOutAtTheSave()
    {
        Grid g({"FQTY=5;FPRICE=2;FAMOUNT=10;FWEIGHT=2.5"});
        g.math.away = true;
        QVERIFY(!g.type(0, "FQTY", "6"));
        QCOMPARE(g.row(0), QStringLiteral("FQTY=6;FPRICE=2;FAMOUNT=12;FWEIGHT=2.5"));
        QVERIFY(!g.stale.isEmpty());
        // Still away at the save: refused on that line, the edit kept.
        QCOMPARE(g.settle(), 0);
        QVERIFY(!g.stale.isEmpty());
        g.math.away = false;
        QCOMPARE(g.settle(), -1);
        QCOMPARE(g.row(0), QStringLiteral("FQTY=6;FPRICE=2;FAMOUNT=12;FWEIGHT=3"));
        QVERIFY(g.stale.isEmpty());
        // Nothing stale: nothing runs.
        const int runs = g.math.runs;
        QCOMPARE(g.settle(), -1);
        QCOMPARE(g.math.runs, runs);
    }

    // The line's next edit runs the stale ones first, in the order typed;
    // what was typed after them stands over their fills.
    void theNextEditReplaysInOrderKeepingWhatWasTyped()
    {
        Grid g({"", ""});
        g.math.away = true;
        QVERIFY(!g.type(0, "FBIANMA", "P1"));
        // Typed after the code: a price, a quantity.
        QVERIFY(!g.type(0, "FPRICE", "3"));
        g.math.away = false;
        QVERIFY(g.type(0, "FQTY", "4"));
        const QString done = g.row(0);
        QCOMPARE(g.cell(0, "FXINGHAO"), QStringLiteral("BV"));
        QCOMPARE(g.cell(0, "FPRICE"), QStringLiteral("3"));
        QCOMPARE(g.cell(0, "FAMOUNT"), QStringLiteral("12"));
        QCOMPARE(g.cell(0, "FWEIGHT"), QStringLiteral("2"));
        QVERIFY(g.stale.isEmpty());
        // Another line's edit does not touch this one.
        QVERIFY(g.type(1, "FPRICE", "5"));
        QCOMPARE(g.row(0), done);
    }

    // A code typed twice while away: its product is filled in once, the
    // last code's.
    void aFieldEditedAgainRunsOnce()
    {
        Grid g({"FQTY=2"});
        g.math.away = true;
        QVERIFY(!g.type(0, "FBIANMA", "X"));
        QVERIFY(!g.type(0, "FQTY", "3"));
        QVERIFY(!g.type(0, "FBIANMA", "P1"));
        g.math.away = false;
        const int runs = g.math.runs;
        QCOMPARE(g.settle(), -1);
        QCOMPARE(g.math.runs - runs, 2);
        QCOMPARE(g.cell(0, "FBIANMA"), QStringLiteral("P1"));
        QCOMPARE(g.cell(0, "FXINGHAO"), QStringLiteral("BV"));
        QCOMPARE(g.cell(0, "FAMOUNT"), QStringLiteral("6"));
        QCOMPARE(g.cell(0, "FWEIGHT"), QStringLiteral("1.5"));
    }

    // A stale line keeps its edits when lines are added above it or moved;
    // a deleted or emptied line takes them with it; the first failing line
    // is named by its row as it stands then.
    void staleEditsFollowTheirLine()
    {
        Grid g({"FQTY=1;FPRICE=2", "FQTY=1;FPRICE=2", "FQTY=1;FPRICE=2"});
        g.math.away = true;
        QVERIFY(!g.type(1, "FQTY", "4"));
        QVERIFY(!g.type(2, "FQTY", "8"));
        g.model.insertRows(0, 1);
        g.model.moveRows({}, 3, 1, {}, 1); // the last line to the top of the others
        QCOMPARE(g.row(1), QStringLiteral("FQTY=8;FPRICE=2;FAMOUNT=16"));
        QCOMPARE(g.settle(), 1);
        g.model.removeRows(1, 1);
        QCOMPARE(g.settle(), 2);
        g.stale.forget(2);
        QVERIFY(g.stale.isEmpty());
        g.math.away = false;
        const int runs = g.math.runs;
        QCOMPARE(g.settle(), -1);
        QCOMPARE(g.math.runs, runs);
        QCOMPARE(g.row(2), QStringLiteral("FQTY=4;FPRICE=2;FAMOUNT=8"));
    }
};

QTEST_GUILESS_MAIN(TestStaleEdits)
#include "tst_staleedits.moc"
