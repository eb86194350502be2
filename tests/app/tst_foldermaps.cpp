// Every window a user can reach is named in a folder map: each key of the
// dispatch table and of the window registration appears verbatim in some
// README.md of the source tree, and every folder holding code has a map of
// its own or sits under a folder whose map names it.

#include "MainDispatch.h"
#include "RegisterWindows.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(MERLO_SOURCE_DIR);

// Folders whose files are built but are not the program's code.
bool skipped(const QString& rel)
{
    return rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String("."))
           || rel.startsWith(QLatin1String("Testing"));
}

QString mapsText()
{
    QString all;
    QDirIterator it(kSource, {QStringLiteral("README.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (skipped(QDir(kSource).relativeFilePath(path)))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return all;
}

bool namedIn(const QString& text, const QString& word)
{
    const QRegularExpression re(QStringLiteral("(^|[^A-Za-z0-9_])") + QRegularExpression::escape(word)
                                + QStringLiteral("($|[^A-Za-z0-9_])"));
    return re.match(text).hasMatch();
}

} // namespace

class tst_foldermaps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void everyWindowKeyIsInAMap()
    {
        const QString maps = mapsText();
        QVERIFY(!maps.isEmpty());
        QSet<QString> keys;
        for (const DispatchRow& row : dispatchRows()) {
            if (!row.windowClass.isEmpty())
                keys << row.windowClass;
        }
        const QStringList registered = RegisteredWindowKeys();
        QVERIFY(registered.contains(QStringLiteral("TfrmSaleBill")));
        for (const QString& k : registered)
            keys << k;
        QStringList missing;
        for (const QString& k : std::as_const(keys)) {
            if (!namedIn(maps, k))
                missing << k;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in any README.md: ") + missing.join(u' ')));
    }

    void everyCodeFolderHasAMap()
    {
        QStringList missing;
        QDirIterator it(kSource, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString dir = it.next();
            const QString rel = QDir(kSource).relativeFilePath(dir);
            if (skipped(rel))
                continue;
            const QStringList code = QDir(dir).entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
            if (code.isEmpty())
                continue;
            // Its own map, or the nearest map above it that names it.
            bool mapped = QFile::exists(dir + QStringLiteral("/README.md"));
            QString up = rel;
            while (!mapped && up.contains(u'/')) {
                const QString tail = rel.mid(up.lastIndexOf(u'/') + 1);
                up = up.left(up.lastIndexOf(u'/'));
                QFile f(kSource + u'/' + up + QStringLiteral("/README.md"));
                if (f.open(QIODevice::ReadOnly)) {
                    mapped = QString::fromUtf8(f.readAll()).contains(tail + u'/');
                    break;
                }
            }
            if (!mapped)
                missing << rel;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("folders without a map: ") + missing.join(u' ')));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tst_foldermaps t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_foldermaps.moc"
