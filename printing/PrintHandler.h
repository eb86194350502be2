#pragma once
// The printing windows' handlers: an error of the database or of the report
// engine ends the handler as an error box and never reaches the event loop.

#include "MsgBox.h"
#include "Sql.h"
#include "reportengine/ReportError.h"

#include <exception>
#include <utility>

class QWidget;

template <class F>
bool RunPrintHandler(QWidget* window, F&& handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const DbError& e) {
        MsgBox::error(window, e.message());
    } catch (const report::ReportError& e) {
        MsgBox::error(window, e.message());
    } catch (const std::exception& e) {
        MsgBox::error(window, QString::fromStdString(e.what()));
    }
    return false;
}
