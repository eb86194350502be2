#pragma once
// A long piece of work the program's thread does in a statement or two (a
// kept table filled again from every line at the upgrade): while it lives
// the window layer shows the busy pointer and a word of what is being done,
// painted before the work starts.

#include <QString>

namespace sql {

// What the window layer shows: `begin` once with the word, `end` once.
// Not set (command line, tests without windows): nothing is shown.
struct LongWorkDisplay {
    void (*begin)(const QString& word) = nullptr;
    void (*end)() = nullptr;
};
void setLongWorkDisplay(const LongWorkDisplay& display);

class LongWork {
public:
    explicit LongWork(const QString& word);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

private:
    bool m_shown = false;
};

} // namespace sql
