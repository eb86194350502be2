#pragma once
// Keyboard conventions of the modal windows.
//  - Edit dialogs: Enter moves the focus to the next control and is swallowed;
//    in a multi-line edit Ctrl+Enter breaks the line. Buttons still take
//    Enter, and grids keep their own Enter.
//  - List windows: Esc closes the window.

class QWidget;

// Installs the Enter rule on the dialog and every control it holds now or later.
void InstallEnterMovesFocus(QWidget* dialog);

// Esc closes `window` (QDialog rejects on Esc already; other windows need this).
void InstallEscCloses(QWidget* window);
