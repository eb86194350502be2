#include "LaterRowsFailure.h"

#include "Connection.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "grid/StringGrid.h"

#include <QTimer>

LaterRowsFailure::LaterRowsFailure(StringGrid& grid) : m_where(&grid) {}

void LaterRowsFailure::tell(const std::exception& e)
{
    if (m_told)
        return;
    m_told = true;
    const QString text = QStringLiteral("读取其余的行失败，请重新搜索。");
    QString details = QString::fromUtf8(e.what());
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        details = db->message() + QLatin1Char('\n') + DescribeFault(*db).details;
    QTimer::singleShot(0, m_where.data(), [where = m_where, text, details] {
        if (where)
            MsgBox::warning(where->window(), text, details);
    });
}
