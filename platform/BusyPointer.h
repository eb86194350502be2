#pragma once
// The busy pointer from the first moment of work that keeps the event loop
// waiting (a search, the login). The pointer is a request to the display
// server that leaves with the next round of the event loop, which a long
// handler holds back: it is sent at once.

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
