#pragma once
// Helpers of the printing tests: delivery notes written straight into
// cqsalebill, the print queue of the test command, and the PDF readers of
// the report engine tests.

#include "../platform/ReportTestKit.h"

#include "Sql.h"
#include "SysParas.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QString>
#include <QtTest>

namespace printtest {

struct Note {
    qint64 interId = 1;
    QString billNo = QStringLiteral("XS-0001");
    QString customer = QStringLiteral("华南电器行");
    QString address = QStringLiteral("广州市天河路1号");
    QString phone = QStringLiteral("020-1234567");
    QString status = QStringLiteral("未审核");
    QDate date = QDate(2024, 5, 6);
    double receipt = 0;
    QString memo{};
};

// One delivery note whose lines have the given amounts: line i is model
// "铜芯电缆-i", quantity 2 * i (or the given quantity), price amount / quantity.
inline void addNote(const Note& n, const QList<double>& amounts, const QList<double>& quantities = {})
{
    for (int i = 0; i < amounts.size(); ++i) {
        const int e = i + 1;
        sql::exec(QStringLiteral(
                      "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, faddress, fcsphone, "
                      "fcslinker, fxinghao, fguige, fcolor, funit, fqty, fprice, famount, fdescription, fzhidan, "
                      "FBillStatus, fmemo, FSelfShoukuanAmount) values (:id, :e, 1, :no, :d, :cs, :addr, :ph, "
                      ":lk, :m, :g, :c, :u, :q, :p, :a, :desc, :zd, :s, :memo, :rc)"),
                  {{"id", n.interId},
                   {"e", e},
                   {"no", n.billNo},
                   {"d", n.date},
                   {"cs", n.customer},
                   {"addr", n.address},
                   {"ph", n.phone},
                   {"lk", QStringLiteral("李经理")},
                   {"m", QStringLiteral("铜芯电缆-%1").arg(e)},
                   {"g", QStringLiteral("YJV-3*%1").arg(e)},
                   {"c", QStringLiteral("红")},
                   {"u", QStringLiteral("米")},
                   {"q", quantities.value(i, 2 * e)},
                   {"p", amounts[i] / quantities.value(i, 2 * e)},
                   {"a", amounts[i]},
                   {"desc", QStringLiteral("备注%1").arg(e)},
                   {"zd", QStringLiteral("系统管理员")},
                   {"s", n.status},
                   {"memo", n.memo},
                   {"rc", n.receipt}});
    }
}

inline void addReceipt(qint64 id, const QString& customer, double amount)
{
    sql::exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fcs, fdate, famount, FBillStatus) "
                             "values (:i, 1, :cs, :d, :a, '未审核')"),
              {{"i", id}, {"cs", customer}, {"d", QDate(2024, 5, 6)}, {"a", amount}});
}

inline void setLetterhead(const QString& company, const QString& address, const QString& contact)
{
    const QStringList values{company, address, contact};
    for (int i = 0; i < 3; ++i)
        sql::exec(QStringLiteral("update cqprintpara set FValue = :v where FItemID = :id"),
                  {{"v", values[i]}, {"id", i + 1}});
}

inline int count(const QString& statement, const Binds& binds = {})
{
    return sql::scalar(statement, binds).toInt();
}

// The queue of the test command: its name, and the file it writes for the
// job whose text holds `marker` (several test programs print at once).
inline QString testPrinter()
{
    return qEnvironmentVariable("MERLO_TEST_PRINTER");
}

inline QString waitForPrintedFile(const QString& marker)
{
    const QDir out(qEnvironmentVariable("MERLO_TEST_PRINTER_OUT"));
    QDeadlineTimer deadline(120000);
    QStringList checked;
    while (!deadline.hasExpired()) {
        for (const QString& f : out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
            const QString path = out.filePath(f);
            // A file that does not read yet may still be being written.
            if (checked.contains(path) || reporttest::pdfPages(path) <= 0)
                continue;
            if (reporttest::pdfText(path).contains(marker))
                return path;
            checked << path;
        }
        QTest::qWait(250);
    }
    return QString();
}

} // namespace printtest
