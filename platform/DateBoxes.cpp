/*
 * An application-wide event filter that, when the left button is released in the edit of a
 * writable date box, selects the section the cursor stands in.
 */
#include "DateBoxes.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class DateBoxClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        auto* line = qobject_cast<QLineEdit*>(o);
        auto* box = line ? qobject_cast<QDateTimeEdit*>(line->parentWidget()) : nullptr;
        // A stretch the user dragged over stays theirs.
        if (box && !box->isReadOnly() && !line->hasSelectedText())
            box->setSelectedSection(box->currentSection());
        // Passed on in every case, so the edit still gets its release.
        return false;
    }
};

} // namespace

void InstallDateBoxClicks(QApplication& app)
{
    app.installEventFilter(new DateBoxClicks(&app));
}
