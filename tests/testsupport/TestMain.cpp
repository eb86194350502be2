#include "TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testmain {

namespace {

std::map<std::string, Entry>& registry()
{
    // Filled by the static registrations of the program's batches, which run
    // before main in no set order: the map exists from its first use.
    static std::map<std::string, Entry> tests;
    return tests;
}

std::string running;

// A test answers the boxes it brings up (MsgBoxRecorder, or a watcher of
// modal widgets) within moments; one nobody answers would hold the test
// until ctest's own limit, long after what brought it up. A message box
// still up after this long fails the running test, names its text, and is
// closed. Half a minute: a box a test answers late on a busy two-core
// machine is no fault.
constexpr int kUnansweredBoxMs = 30000;

void failOnUnansweredBoxes()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    auto* look = new QTimer(app);
    look->setInterval(250);
    QObject::connect(look, &QTimer::timeout, look, [seen = QPointer<QMessageBox>(), since = QElapsedTimer()]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != seen) {
            seen = box;
            since.start();
            return;
        }
        if (!box || since.elapsed() < kUnansweredBoxMs)
            return;
        const QByteArray said = "a box nobody answered: " + box->text().toUtf8();
        if (!QTest::currentTestFunction())
            qFatal("%s", said.constData());
        QTest::qFail(said.constData(), __FILE__, __LINE__);
        box->done(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
        seen = nullptr;
    });
    look->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(failOnUnansweredBoxes)

Registration::Registration(const char* name, Entry entry)
{
    if (!registry().emplace(name, entry).second) {
        std::fprintf(stderr, "two tests named %s in one program\n", name);
        std::abort();
    }
}

int run(int argc, char** argv)
{
    const auto& tests = registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, argc > 1 ? "%s: no test named %s\n" : "%s: name the test to run\n", argv[0],
                     argc > 1 ? argv[1] : "");
        std::fprintf(stderr, "usage: %s <test> [QtTest options] [test functions]; the tests:\n", argv[0]);
        for (const auto& [name, entry] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    running = found->first;
    // The program's own folder with the test's name: the application name
    // (and the data folders Qt derives from it) stays the test's own, as
    // when each test was a program of its own.
    const char* slash = std::strrchr(argv[0], '/');
    std::string self(argv[0], slash ? slash + 1 - argv[0] : 0);
    self += running;
    std::vector<char*> args{self.data()};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}

const char* current()
{
    return running.c_str();
}

} // namespace testmain
