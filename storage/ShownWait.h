#pragma once
// A wait of the program's thread on the database or its file (a server's
// answer, another connection's lock, the file's check, a lost session's
// end): after a moment the window layer shows it (the busy pointer, a word of
// what is awaited) and the windows paint at every step; what the clerk types
// or clicks waits until it is over.

#include <QString>

#include <QElapsedTimer>

namespace sql {

// What the window layer does for a shown wait: `begin` once with its word,
// `during` at every step after (the windows paint), `end` once. Not set
// (command line, tests without windows): a wait shows nothing.
struct WaitDisplay {
    void (*begin)(const QString& word) = nullptr;
    void (*during)() = nullptr;
    void (*end)() = nullptr;
};
void setWaitDisplay(const WaitDisplay& display);
// A display is set and the caller is the program's (the application's) thread.
bool waitShownHere();

// A wait is shown once it has run this long.
constexpr int kShowWaitAfterMs = 1000;
void setShowWaitAfter(int ms); // tests; negative: kShowWaitAfterMs again

// One wait, from its construction on; `step()` at every turn of it (about a
// tenth of a second apart). Shown from the first step past the moment
// (`showAfterMs`, kShowWaitAfterMs when negative; 0: at the first step),
// ended by the destructor.
class ShownWait {
public:
    explicit ShownWait(QString word, int showAfterMs = -1);
    ~ShownWait();
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;

    void step();
    bool shown() const { return m_shown; }

private:
    QString m_word;
    int m_after;
    bool m_shown = false;
    bool m_here;
    QElapsedTimer m_since;
};

} // namespace sql
