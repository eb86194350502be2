#pragma once
// The program's own icon, drawn once in code (no picture file to lose): the
// title bars, the task bar and a maximised child's menu-bar corner show it
// instead of the toolkit's logo.

class QIcon;

QIcon ProgramIcon();
