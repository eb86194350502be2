// Windows opened by key: one class serving two keys gives two MDI children,
// the same key again activates the first, a further window is a new child,
// and a factory receives its arguments.

#include "HandlerGuard.h"
#include "WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {

// One class for two kinds, as one bill editor serves several bill kinds.
class KindWindow : public QLabel {
    Q_OBJECT
public:
    KindWindow(QWidget* owner, int kind, qint64 id) : QLabel(owner), kind(kind), id(id)
    {
        setText(QStringLiteral("kind %1 bill %2").arg(kind).arg(id));
    }
    int kind;
    qint64 id;
};

struct Made {
    QString key;
    int kind = 0;
    qint64 id = 0;
    QWidget* owner = nullptr;
};
QList<Made> made;

void registerKinds()
{
    // The two keys capture their kind; the bill id comes as an argument.
    for (const auto& [key, kind] :
         {std::pair{QStringLiteral("TestDeliveryNote"), 101}, std::pair{QStringLiteral("TestReturnNote"), 102}}) {
        const QString k = key;
        const int kd = kind;
        RegisterWindow(k, [k, kd](QWidget* owner, const WindowArgs& a) {
            made.append({k, kd, a.id, owner});
            return new KindWindow(owner, kd, a.id);
        });
    }
}

// A window whose box reports leaving it, as the editors' name boxes look a
// name up when the focus leaves them.
int teardownCalls = 0;
class BoxWindow : public QWidget {
    Q_OBJECT
public:
    explicit BoxWindow(bool cut) : cut(cut)
    {
        auto* box = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(box);
        connect(box, &QLineEdit::editingFinished, this, [] { ++teardownCalls; });
        box->setFocus();
    }
    ~BoxWindow() override
    {
        if (cut)
            DisconnectChildren(this);
    }
    bool cut;
};

// The arguments of a window opened on one record.
WindowArgs recordArgs(qint64 id)
{
    WindowArgs a;
    a.id = id;
    return a;
}

} // namespace

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneClassTwoKeysTwoChildren();
    void sameKeyActivatesTheFirst();
    void furtherWindowIsANewChild();
    void factoryReceivesItsArguments_data();
    void factoryReceivesItsArguments();
    void plainFactoryStillServes();
    void unknownKeyOpensNothing();
    void closedWindowIsOpenedAfresh();
    void withoutAnAreaWindowsAreTopLevel();
    void destroyedShownWindowRunsNoHandler_data();
    void destroyedShownWindowRunsNoHandler();

private:
    QMainWindow* m_main = nullptr;
    QMdiArea* m_area = nullptr;
    QList<QWidget*> children() const
    {
        QList<QWidget*> out;
        for (QMdiSubWindow* sw : m_area->subWindowList(QMdiArea::CreationOrder))
            out << sw->widget();
        return out;
    }
};

void TestWindowRegistry::init()
{
    made.clear();
    registerKinds();
    m_main = new QMainWindow;
    m_area = new QMdiArea;
    m_main->setCentralWidget(m_area);
    m_main->resize(800, 600);
    m_main->show();
    SetWindowArea(m_area);
}

void TestWindowRegistry::cleanup()
{
    SetWindowArea(nullptr);
    delete m_main;
    m_main = nullptr;
    m_area = nullptr;
}

void TestWindowRegistry::oneClassTwoKeysTwoChildren()
{
    QWidget* a = OpenWindow(QStringLiteral("TestDeliveryNote"));
    QWidget* b = OpenWindow(QStringLiteral("TestReturnNote"));
    QVERIFY(a && b);
    QVERIFY(a != b);
    QCOMPARE(children(), (QList<QWidget*>{a, b}));
    // Same C++ class, told apart by the key recorded on each child.
    QCOMPARE(QString::fromLatin1(a->metaObject()->className()), QString::fromLatin1(b->metaObject()->className()));
    QCOMPARE(WindowKeyOf(a), QStringLiteral("TestDeliveryNote"));
    QCOMPARE(WindowKeyOf(b), QStringLiteral("TestReturnNote"));
    QCOMPARE(qobject_cast<KindWindow*>(a)->kind, 101);
    QCOMPARE(qobject_cast<KindWindow*>(b)->kind, 102);
    QCOMPARE(m_area->activeSubWindow()->widget(), b);
    QVERIFY(m_area->activeSubWindow()->isMaximized());
}

void TestWindowRegistry::sameKeyActivatesTheFirst()
{
    QWidget* a = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(5));
    QWidget* b = OpenWindow(QStringLiteral("TestReturnNote"));
    QCOMPARE(m_area->activeSubWindow()->widget(), b);
    QWidget* again = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(9));
    QCOMPARE(again, a);
    QCOMPARE(children().size(), 2);
    QCOMPARE(m_area->activeSubWindow()->widget(), a);
    // The open window stays as it was: no second factory call, its bill unchanged.
    QCOMPARE(made.size(), 2);
    QCOMPARE(qobject_cast<KindWindow*>(a)->id, qint64(5));
}

void TestWindowRegistry::furtherWindowIsANewChild()
{
    QWidget* a = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(5));
    QWidget* b = OpenFurtherWindow(QStringLiteral("TestDeliveryNote"), recordArgs(6));
    QVERIFY(b && b != a);
    QCOMPARE(children(), (QList<QWidget*>{a, b}));
    QCOMPARE(OpenWindowsOf(QStringLiteral("TestDeliveryNote")), (QList<QWidget*>{a, b}));
    QCOMPARE(qobject_cast<KindWindow*>(b)->id, qint64(6));
    QCOMPARE(m_area->activeSubWindow()->widget(), b);
    // Opening by key still finds the first one.
    QCOMPARE(OpenWindow(QStringLiteral("TestDeliveryNote")), a);
    QCOMPARE(children().size(), 2);
}

void TestWindowRegistry::factoryReceivesItsArguments_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("kind");
    QTest::newRow("delivery note 42") << "TestDeliveryNote" << qint64(42) << 101;
    QTest::newRow("return, a new bill") << "TestReturnNote" << qint64(0) << 102;
    QTest::newRow("a 64-bit bill id") << "TestReturnNote" << qint64(5000000000LL) << 102;
}

void TestWindowRegistry::factoryReceivesItsArguments()
{
    QFETCH(QString, key);
    QFETCH(qint64, id);
    QFETCH(int, kind);
    WindowArgs args;
    args.id = id;
    args.values.insert(QStringLiteral("from"), QStringLiteral("finder"));
    QWidget* w = OpenWindow(key, args);
    QVERIFY(w);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].key, key);
    QCOMPARE(made[0].id, id);
    QCOMPARE(made[0].kind, kind);
    // The owner is the window holding the MDI area.
    QCOMPARE(made[0].owner, static_cast<QWidget*>(m_main));
    QCOMPARE(qobject_cast<KindWindow*>(w)->text(), QStringLiteral("kind %1 bill %2").arg(kind).arg(id));
}

void TestWindowRegistry::plainFactoryStillServes()
{
    QWidget* owner = nullptr;
    RegisterWindow(QStringLiteral("TestAbout"), [&owner](QWidget* o) {
        owner = o;
        return new QLabel(QStringLiteral("关于"), o);
    });
    QWidget* w = OpenWindow(QStringLiteral("TestAbout"), recordArgs(77));
    QVERIFY(w);
    QCOMPARE(owner, static_cast<QWidget*>(m_main));
    QCOMPARE(WindowKeyOf(w), QStringLiteral("TestAbout"));
    QVERIFY(WindowFactoryFor(QStringLiteral("TestAbout")));
}

void TestWindowRegistry::unknownKeyOpensNothing()
{
    QVERIFY(!WindowFactoryFor(QStringLiteral("TfrmNotBuilt")));
    QCOMPARE(OpenWindow(QStringLiteral("TfrmNotBuilt")), static_cast<QWidget*>(nullptr));
    QCOMPARE(OpenFurtherWindow(QStringLiteral("TfrmNotBuilt"), recordArgs(1)), static_cast<QWidget*>(nullptr));
    QVERIFY(children().isEmpty());
    QCOMPARE(WindowKeyOf(m_main), QString());
}

void TestWindowRegistry::closedWindowIsOpenedAfresh()
{
    QPointer<QWidget> a = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(1));
    QVERIFY(a);
    m_area->activeSubWindow()->close();
    QTRY_VERIFY(a.isNull());
    QTRY_VERIFY(children().isEmpty());
    QWidget* b = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(2));
    QVERIFY(b);
    QCOMPARE(made.size(), 2);
    QCOMPARE(qobject_cast<KindWindow*>(b)->id, qint64(2));
}

void TestWindowRegistry::withoutAnAreaWindowsAreTopLevel()
{
    SetWindowArea(nullptr);
    QPointer<QWidget> a = OpenWindow(QStringLiteral("TestDeliveryNote"), recordArgs(3));
    QPointer<QWidget> b = OpenFurtherWindow(QStringLiteral("TestDeliveryNote"), recordArgs(4));
    QVERIFY(a && b && a != b);
    QVERIFY(a->isWindow() && a->isVisible());
    QCOMPARE(OpenWindow(QStringLiteral("TestDeliveryNote")), a.data());
    QCOMPARE(OpenWindowsOf(QStringLiteral("TestDeliveryNote")), (QList<QWidget*>{a.data(), b.data()}));
    QVERIFY(children().isEmpty());
    a->close();
    b->close();
    QTRY_VERIFY(a.isNull() && b.isNull());
}

// A shown, active window destroyed with the focus in a box: QWidget's
// destructor closes it after the window's own destructor, and the box's
// signal would run the handler on a half-destroyed window.
void TestWindowRegistry::destroyedShownWindowRunsNoHandler_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("calls");
    QTest::newRow("connections left") << false << 1;
    QTest::newRow("cut first") << true << 0;
}

void TestWindowRegistry::destroyedShownWindowRunsNoHandler()
{
    QFETCH(bool, cut);
    QFETCH(int, calls);
    auto* w = new BoxWindow(cut);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(w->focusWidget() && w->focusWidget()->hasFocus());
    QTest::keyClicks(w->focusWidget(), QStringLiteral("A001"));
    teardownCalls = 0;
    delete w;
    QCOMPARE(teardownCalls, calls);
}

QTEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
