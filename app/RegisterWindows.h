#pragma once
// The program's list of built windows: one RegisterWindow line per key.

// Registers every window that is built; called once at program start.
void RegisterBuiltWindows();
