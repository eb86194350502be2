#pragma once
// What every button and menu item of the main window opens: the window class,
// the permission it tests, whether it is an MDI child or a modal dialog, and
// what the operation log records.

#include <QList>
#include <QString>

struct DispatchRow {
    QString control;     // the button or menu item ("x1", "nrizhi")
    int page = -1;       // navigation page 0-4; -1 for a menu item
    bool side = false;   // a small button of the page's side column
    QString caption;     // as shown
    QString windowClass; // the class it opens; empty when it clicks another row
    int permission = -1; // -1: no test; 0: administrators only
    bool modal = false;
    QString logText;       // "进入功能", "进入报表"; empty: no log row
    QString loggedCaption; // the module written to the log; empty: the caption
    bool hidden = false;   // exists but is never shown
    QString clicks;        // a menu item that runs another row ("xitong1" runs "sys1")

    QString logModule() const { return (loggedCaption.isEmpty() ? caption : loggedCaption).trimmed(); }
};

const QList<DispatchRow>& dispatchRows();
const DispatchRow* dispatchRow(const QString& control);

// The window class a row opens, following a row that runs another.
QString openedClass(const DispatchRow& row);

// Headings of the five navigation pages and of their side columns.
QString pageHeading(int page);
QString sideHeading(int page);
