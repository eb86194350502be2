// A SQLite database on storage that refuses writes: the data module opens it
// for reading, the login says why nothing can be saved, every save is
// refused with that reason, and the file stays byte for byte as it was.
//
// The storage is made read-only for real: for an ordinary user by taking the
// write permission of the file and its folder; for root, whom permissions do
// not stop, by marking both immutable (which stops root too). Where neither
// works, the test says so and is skipped.

#include "DbHealth.h"
#include "GuardedTestMain.h"
#include "MainDispatch.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniMain.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// The database file and its folder made read-only while it lives.
class ReadOnlyStorage {
public:
    ReadOnlyStorage(const QString& file) : m_file(file), m_folder(QFileInfo(file).absolutePath())
    {
        if (::geteuid() == 0) {
            m_immutable = true;
            setImmutable(m_file, true);
            setImmutable(m_folder, true);
        } else {
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        }
    }
    ~ReadOnlyStorage()
    {
        if (m_immutable) {
            setImmutable(m_folder, false);
            setImmutable(m_file, false);
        } else {
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Does the storage really refuse a new file and a write to the database?
    bool refuses() const
    {
        QFile probe(m_folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        QFile db(m_file);
        return !db.open(QIODevice::ReadWrite);
    }

private:
    QString m_file, m_folder;
    bool m_immutable = false;
};

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

int productCount()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqproduct")).toInt();
}

// A database with a product, closed, so that nothing of it is held open.
void prepare(TestDb& db)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FUnit) VALUES (901, 'BV', '2.5', '米')"));
    db.data().Close();
}

} // namespace

class TestReadOnlyStorage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void theDataModuleOpensForReadingAndRefusesSaves()
    {
        TestDb db;
        prepare(db);
        const QString path = db.address();
        const QByteArray before = hashOf(path);
        const QStringList filesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        {
            ReadOnlyStorage ro(path);
            if (!ro.refuses())
                QSKIP("this machine cannot make storage read-only for the test");
            TfrmData data;
            frmData = &data;
            QString error;
            QVERIFY2(data.Open(path, &error), qPrintable(error));
            const QString reason = sql::readOnlyReason(data.connection());
            QVERIFY2(reason.contains(QStringLiteral("只读")) || reason.contains(QStringLiteral("不允许写入")),
                     qPrintable(reason));
            QCOMPARE(DatabaseWriteProblem(data.connection(), path), reason);
            // It can be looked at.
            QCOMPARE(productCount(), 1);
            QCOMPARE(sql::scalar(QStringLiteral("SELECT FXinghao FROM cqproduct WHERE FModelID = 901")).toString(),
                     QStringLiteral("BV"));
            // Every save is refused with the reason, in one way.
            const QString refusal = QStringLiteral("数据库只能读取，不能保存：") + reason;
            try {
                Transaction t;
                QFAIL("a transaction began");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), refusal);
            }
            for (const QString& statement :
                 {QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao) VALUES (902, 'X')"),
                  QStringLiteral("  update cqproduct SET FUnit = '卷'"), QStringLiteral("DELETE FROM cqproduct"),
                  QStringLiteral("DROP TABLE cqproduct")}) {
                try {
                    sql::exec(statement);
                    QFAIL(qPrintable(QStringLiteral("ran: ") + statement));
                } catch (const DbError& e) {
                    QCOMPARE(e.message(), refusal);
                }
            }
            AddOperationLog(QStringLiteral("x"), QStringLiteral("y")); // says nothing, writes nothing
            QCOMPARE(productCount(), 1);
            data.Close();
            QCOMPARE(sql::readOnlyReason(data.connection()), QString());
        }
        QCOMPARE(hashOf(path), before);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), filesBefore);

        // Writable again, it opens for writing as before.
        TfrmData data;
        frmData = &data;
        QVERIFY(data.Open(path));
        QCOMPARE(sql::readOnlyReason(data.connection()), QString());
        sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao) VALUES (902, 'X')"));
        QCOMPARE(productCount(), 2);
    }

    // Through the login: it opens, says why nothing can be saved, the main
    // window starts and opens windows; nothing is changed.
    void theLoginOpensAReadOnlyDatabase()
    {
        TestDb db;
        prepare(db);
        const QString path = db.address();
        const QByteArray before = hashOf(path);
        {
            ReadOnlyStorage ro(path);
            if (!ro.refuses())
                QSKIP("this machine cannot make storage read-only for the test");
            MsgBoxRecorder boxes;
            {
                TfrmMain w;
                testkit::onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
                    d->edUser->setEditText(QStringLiteral("系统管理员"));
                    d->edPassword->clear();
                    QTest::mouseClick(d->btnLogin, Qt::LeftButton);
                });
                w.show();
                QTRY_VERIFY(LoginOK);
                QTRY_VERIFY(w.windowTitle().contains(QStringLiteral("系统管理员")));
                w.AutoShowTimer->stop();
                QVERIFY(!w.TimerFirst->isActive()); // no letterhead to save
                const QString said = boxes.texts().join(QLatin1Char('|'));
                QVERIFY2(said.contains(sql::readOnlyReason(frmData->connection()))
                             && said.contains(QStringLiteral("无法保存")),
                         qPrintable(said));
                QVERIFY2(!said.contains(QStringLiteral("连接账套失败")), qPrintable(said));
                const size_t shown = boxes.shown.size();
                w.dispatch(QStringLiteral("x1")); // opening a window logs nothing and says nothing
                QCOMPARE(boxes.shown.size(), shown);
                QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
                boxes.answer(true);
                w.close();
            }
        }
        QCOMPARE(hashOf(path), before);
    }
};

MERLO_GUARDED_TEST_MAIN(TestReadOnlyStorage)
#include "tst_readonlystorage.moc"
