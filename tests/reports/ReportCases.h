#pragma once
// Report cases as folders: each folder under tests/fixtures/reports/cases/ holds
//   case.ini      [case] definition, from, to, words, subtotals (1), xinghao, guige,
//                 stockin, direction, abcA, abcB, abcC, style, jingshou,
//                 stock (a warehouse), kinds (bill kinds separated by blanks),
//                 nocolor and nostock (1: left out of the grouping), user
//                 ("admin", the default, or the granted permission ids
//                 separated by blanks), the patterns qty, price, amount,
//                 weight, and seed: a folder of reports/seeds/ to use when
//                 the case has no seed files of its own
//   seed-<table>.csv   rows to insert, a header of column names; an empty
//                 cell is NULL
//   expected.csv  a header "kind,number,<field>,...", then one line a row:
//                 kind (D data, S subtotal, F footer), number, the fields' cells
//                 (a marked cell with "*" after its text)
// A new case is a folder, not code.

#include "IniFile.h"
#include "ReportRunner.h"
#include "Schema.h"
#include "Sql.h"
#include "TestUsers.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

namespace reportcases {

// One CSV line split into cells; "..." quotes a cell holding "," or '"'.
inline QStringList csvCells(const QString& line)
{
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    cells << cur;
    return cells;
}

inline QList<QStringList> readCsv(const QString& path)
{
    QFile f(path);
    QList<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            rows << csvCells(line);
    }
    return rows;
}

// Inserts every seed-<table>.csv of the folder. Table and column names come
// from fixture files of our own, checked against the schema all the same.
inline void seed(const QDir& dir)
{
    for (const QString& file : dir.entryList({QStringLiteral("seed-*.csv")}, QDir::Files, QDir::Name)) {
        const QString table = file.mid(5, file.size() - 9);
        if (!schema::isKnownTable(table))
            qFatal("unknown table in %s", qPrintable(file));
        const QList<QStringList> rows = readCsv(dir.filePath(file));
        if (rows.isEmpty())
            continue;
        const QStringList cols = rows.first();
        QStringList params;
        for (int i = 0; i < cols.size(); ++i) {
            if (!schema::isKnownColumn(table, cols[i].trimmed()))
                qFatal("unknown column %s in %s", qPrintable(cols[i]), qPrintable(file));
            params << QStringLiteral(":c%1").arg(i);
        }
        const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
        for (int r = 1; r < rows.size(); ++r) {
            Binds b;
            for (int i = 0; i < cols.size(); ++i) {
                const QString v = rows[r].value(i);
                b.insert(QStringLiteral("c%1").arg(i), v.isEmpty() ? QVariant() : QVariant(v));
            }
            sql::exec(statement, b);
        }
    }
}

struct Case {
    QString definition;
    report::Filters filters;
    report::Patterns patterns;
    QStringList fields;
    QList<QStringList> expected;
};

// Reads the case, logs its user in and seeds its rows.
inline Case prepare(const QString& folder, const QString& seedsRoot)
{
    const QString ini = folder + QStringLiteral("/case.ini");
    const auto v = [&](const char* key, const QString& def = QString()) {
        return ReadIniString(ini, QStringLiteral("case"), QString::fromLatin1(key), def);
    };
    Case c;
    c.definition = v("definition");
    c.filters.from = QDate::fromString(v("from"), Qt::ISODate);
    c.filters.to = QDate::fromString(v("to"), Qt::ISODate);
    c.filters.words = v("words");
    c.filters.subtotals = v("subtotals") == QLatin1String("1");
    // The model and specification boxes of the product reports; the stock-in
    // choice, ranking direction and class thresholds, item and handler boxes
    // of the profit, ABC and voucher reports; the warehouse of the stock reports.
    for (const char* key :
         {"xinghao", "guige", "stockin", "direction", "abcA", "abcB", "abcC", "style", "jingshou", "stock"}) {
        const QString value = v(key);
        if (!value.isEmpty())
            c.filters.extra.insert(QString::fromLatin1(key), value);
    }
    QVariantList kinds;
    for (const QString& k : v("kinds").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        kinds << k.toInt();
    if (!kinds.isEmpty())
        c.filters.extra.insert(QStringLiteral("kinds"), kinds);
    for (const char* key : {"nocolor", "nostock"}) {
        if (v(key) == QLatin1String("1"))
            c.filters.extra.insert(QString::fromLatin1(key), true);
    }
    c.patterns.qty = v("qty", c.patterns.qty);
    c.patterns.price = v("price", c.patterns.price);
    c.patterns.amount = v("amount", c.patterns.amount);
    c.patterns.weight = v("weight", c.patterns.weight);
    const QString user = v("user", QStringLiteral("admin"));
    if (user == QLatin1String("admin")) {
        testusers::loginAdmin();
    } else {
        QList<int> grants;
        for (const QString& id : user.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            grants << id.toInt();
        testusers::loginUser(grants);
    }
    const QDir own(folder);
    if (!own.entryList({QStringLiteral("seed-*.csv")}, QDir::Files).isEmpty())
        seed(own);
    else
        seed(QDir(seedsRoot + QLatin1Char('/') + v("seed")));
    const QList<QStringList> exp = readCsv(folder + QStringLiteral("/expected.csv"));
    if (!exp.isEmpty()) {
        c.fields = exp.first().mid(2);
        c.expected = exp.mid(1);
    }
    return c;
}

// The case folders under root/cases as the test's data rows ("folder");
// fewer than atLeast means the fixtures went missing.
inline void addCaseRows(const QString& root, int atLeast)
{
    QTest::addColumn<QString>("folder");
    const QDir cases(root + QStringLiteral("/cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(names.size() >= atLeast);
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << cases.filePath(name);
}

inline QString show(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

// The table against the case's expected rows, every named field present.
inline void compare(const report::Table& t, const Case& c)
{
    for (const QString& f : c.fields)
        QVERIFY2(t.fieldIndex(f) >= 0, qPrintable(QStringLiteral("no field ") + f));
    const QList<QStringList> got = report::Dump(t, c.fields);
    QVERIFY2(got == c.expected,
             qPrintable(QStringLiteral("\nexpected:\n") + show(c.expected) + QStringLiteral("\ngot:\n") + show(got)));
}

} // namespace reportcases
