#pragma once
// The busy pointer from the first moment of work that keeps the event loop
// waiting (a search, the login, a window's opening). The display shows it a
// few milliseconds after it is set, also with every other core busy
// (bench_login under bench/window-session --busy 4): the platform sends it
// at once, without the event loop's next round.

// Shows the busy pointer over every window now (restoreOverrideCursor ends it).
void ShowBusyPointer();

// The busy pointer while it lives.
class BusyPointer {
public:
    BusyPointer() { ShowBusyPointer(); }
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
