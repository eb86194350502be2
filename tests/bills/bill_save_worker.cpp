// Saves delivery notes in a loop, as a second machine would:
//   bill_save_worker <database> <count, 0 for no end> <tag>
// Note i of tag T has 1 + i % 5 lines, each marked "T-i" in fdescription,
// and its memo says how many lines it has, so that a test can tell a whole
// note from a torn or mixed one. Prints "saved <n>" after every save.
//   bill_save_worker <database> resave <id> <stamp>
// Opens delivery note <id> as loaded with save stamp <stamp>, prints
// "ready", waits for a line on its input, changes the first line's
// quantity and saves: prints "saved", or "changed" when the save is refused
// as saved by someone else meanwhile.
#include "BillSettings.h"
#include "BillTestKit.h"
#include "SaveStamp.h"
#include "uniData.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

int resave(qint64 id, const QString& stamp)
{
    bills::LoadOutcome l = bills::BillStore::loadBill(billkit::deliveryNote(), id, bills::BillSettings::fromSysParas());
    if (!l.found)
        return 5;
    bills::BillDocument doc = l.document;
    doc.stamp = stamp;
    doc.lines()[0].setText("fqty", QString::number(QCoreApplication::applicationPid() % 1000 + 1));
    QTextStream out(stdout);
    out << "ready\n";
    out.flush();
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 6;
    const bills::SaveOutcome r = bills::BillStore::saveBill(billkit::deliveryNote(), doc, billkit::noteColumns(),
                                                            billkit::options());
    if (r.saved)
        out << "saved\n";
    else if (r.refusal.text == bills::savestamp::ChangedText)
        out << "changed\n";
    else
        QTextStream(stderr) << r.refusal.text << '\n';
    return r.saved || r.refusal.text == bills::savestamp::ChangedText ? 0 : 4;
}

} // namespace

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
    if (args[2] == QLatin1String("resave"))
        return args.size() < 5 ? 2 : resave(args[3].toLongLong(), args[4]);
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
        const bills::SaveOutcome r = bills::BillStore::saveBill(billkit::deliveryNote(), doc, billkit::noteColumns(),
                                                                billkit::options());
        if (!r.saved) {
            QTextStream(stderr) << r.refusal.text << '\n';
            return 4;
        }
        out << "saved " << (i + 1) << '\n';
        out.flush();
    }
    return 0;
}
