// Saves delivery notes in a loop, as a second machine would:
//   bill_save_worker <database> <count, 0 for no end> <tag>
// Note i of tag T has 1 + i % 5 lines, each marked "T-i" in fdescription,
// and its memo says how many lines it has, so that a test can tell a whole
// note from a torn or mixed one. Prints "saved <n>" after every save.
#include "BillTestKit.h"
#include "uniData.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    TfrmData data;
    QString error;
    if (!data.Open(args[1], &error)) {
        QTextStream(stderr) << error << '\n';
        return 3;
    }
    frmData = &data;
    testusers::loginAdmin();
    LoadBillTypes();
    const int count = args[2].toInt();
    const QString tag = args[3];
    QTextStream out(stdout);
    for (int i = 0; count == 0 || i < count; ++i) {
        QList<billkit::Line> lines;
        const int n = 1 + i % 5;
        const QString mark = QStringLiteral("%1-%2").arg(tag).arg(i);
        for (int j = 0; j < n; ++j)
            lines.append({QStringLiteral("M%1").arg(j), QStringLiteral("S%1").arg(i), QStringLiteral("2"),
                          QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("电线"), QString(), mark});
        bills::BillDocument doc = billkit::note(QStringLiteral("客户") + tag, lines);
        doc.setHeader("fmemo", QString::number(n));
        const bills::SaveOutcome r =
            bills::BillStore::saveBill(billkit::deliveryNote(), doc, billkit::noteColumns(), billkit::options());
        if (!r.saved) {
            QTextStream(stderr) << r.refusal.text << '\n';
            return 4;
        }
        out << "saved " << (i + 1) << '\n';
        out.flush();
    }
    return 0;
}
