#pragma once
// A click in a date box selects the part clicked (year, month or day), so
// the digits typed next replace it, as when the box is reached with Tab.
// Qt only puts the cursor there, and digits typed at a cursor inside a part
// are refused without a sign: a clerk who clicks the note's date and types
// "20241215" would save the old date.

class QApplication;

void InstallDateBoxClicks(QApplication& app);
