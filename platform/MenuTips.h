#pragma once
// Menus of every window show the tooltips of their items, so a disabled item
// says why ("尚未提供") as a disabled button does; Qt hides menu tooltips
// unless each menu is asked. Qt's own menu and combo animations are switched
// off while the program runs (its own setting; the desktop's is untouched).

class QApplication;

void InstallMenuBehaviour(QApplication& app);
