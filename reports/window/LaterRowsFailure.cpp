/*
 * Shows the first failure passed to tell() in a warning box and ignores later ones for as long as
 * the object lives.
 */
#include "LaterRowsFailure.h"

#include "Connection.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "grid/StringGrid.h"

#include <QTimer>

LaterRowsFailure::LaterRowsFailure(StringGrid& grid, const QString& text) : m_where(&grid), m_text(text) {}

void LaterRowsFailure::tell(const std::exception& e)
{
    if (m_told)
        return;
    m_told = true;
    QString details = QString::fromUtf8(e.what());
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        details = db->message() + QLatin1Char('\n') + DescribeFault(*db).details;
    // The lambda holds copies, so it needs nothing from this object when the event loop runs it;
    // the QPointer is null if the grid has gone by then.
    QTimer::singleShot(0, m_where.data(), [where = m_where, text = m_text, details] {
        if (where)
            MsgBox::warning(where->window(), text, details);
    });
}
