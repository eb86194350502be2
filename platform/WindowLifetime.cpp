#include "WindowLifetime.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// The windows whose handlers run now, innermost last (nested event loops
// keep them in call order).
std::vector<QPointer<QWidget>>& running()
{
    static std::vector<QPointer<QWidget>> r;
    return r;
}

// Closes held, to be made again.
std::vector<QPointer<QWidget>>& held()
{
    static std::vector<QPointer<QWidget>> h;
    return h;
}

// Whether `w` is `window` or lies inside it, across window boundaries: a
// box's parent is the bill, the bill's the frame it sits in.
bool within(const QWidget* w, const QWidget* window)
{
    for (; w; w = w->parentWidget()) {
        if (w == window)
            return true;
    }
    return false;
}

// Held closes are looked at this often while any is held.
constexpr int kLookMs = 20;

void makeHeldCloses();

QTimer& looker()
{
    static QPointer<QTimer> t;
    if (!t) {
        t = new QTimer(qApp);
        t->setInterval(kLookMs);
        QObject::connect(t, &QTimer::timeout, t, makeHeldCloses);
    }
    return *t;
}

// A held close is made once nothing holds it and no box of another window
// is up: its own question then comes alone, not over another box.
void makeHeldCloses()
{
    auto& h = held();
    h.erase(std::remove_if(h.begin(), h.end(), [](const QPointer<QWidget>& w) { return !w; }), h.end());
    if (h.empty()) {
        looker().stop();
        return;
    }
    const QWidget* box = QApplication::activeModalWidget();
    for (std::size_t i = 0; i < h.size(); ++i) {
        QPointer<QWidget> w = h[i];
        if (!w || (box && !within(box, w)) || lifetime::closeMustWait(w))
            continue;
        h.erase(h.begin() + std::ptrdiff_t(i));
        w->close();
        return; // one close a look: it may have asked, and changed the rest
    }
}

} // namespace

HandlerRuns::HandlerRuns(QWidget* window) : m_window(window)
{
    if (window)
        running().push_back(m_window);
}

HandlerRuns::~HandlerRuns()
{
    auto& r = running();
    // The innermost entry of this window; a window deleted meanwhile left a
    // null entry behind, dropped here too.
    for (auto it = r.rbegin(); it != r.rend(); ++it) {
        if (*it == m_window) {
            r.erase(std::next(it).base());
            break;
        }
    }
    r.erase(std::remove_if(r.begin(), r.end(), [](const QPointer<QWidget>& w) { return !w; }), r.end());
}

namespace lifetime {

bool closeMustWait(const QWidget* window)
{
    if (!window)
        return false;
    // A window closing itself from its own handler is not held up by it;
    // its frame or the program closing meanwhile is.
    for (const QPointer<QWidget>& w : running()) {
        if (w != window && within(w, window))
            return true;
    }
    // A box or dialog up over the window: its parent lies inside it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->isModal() && within(top->parentWidget(), window))
            return true;
    }
    return false;
}

bool holdClose(QObject* receiver, QEvent* e)
{
    if (e->type() != QEvent::Close || !receiver->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(receiver);
    if (!closeMustWait(window))
        return false;
    e->ignore();
    auto& h = held();
    if (std::find(h.begin(), h.end(), window) == h.end())
        h.emplace_back(window);
    looker().start();
    return true;
}

int heldCloses()
{
    const auto& h = held();
    return int(std::count_if(h.begin(), h.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); }));
}

} // namespace lifetime
