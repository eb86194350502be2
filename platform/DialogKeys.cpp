/*
 * One filter object per dialog sits on the dialog and its descendants and turns Enter into a
 * Tab-like step to the next control. A key falls through a series of exceptions (buttons, item
 * views, Ctrl in a multi-line edit) before the focus moves. Esc takes a separate path: a shortcut
 * whose close is queued through RunAfterEvent.
 */
#include "DialogKeys.h"

#include "KeyCommands.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

namespace {

class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* dialog) : QObject(dialog), m_dialog(dialog) {}

    void watch(QWidget* w)
    {
        // Watching a widget a second time does no harm: Qt moves a filter already installed
        // instead of calling it twice.
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            auto* ce = static_cast<QChildEvent*>(event);
            if (ce->child()->isWidgetType())
                watch(static_cast<QWidget*>(ce->child()));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false;
        QWidget* w = qobject_cast<QWidget*>(obj);
        if (!w || !m_dialog)
            return false;
        // The key goes to the focus widget; other watched widgets (its parents) pass.
        QWidget* focus = QApplication::focusWidget();
        if (focus && w != focus)
            return false;
        if (qobject_cast<QAbstractButton*>(w))
            return false;
        // The parents are checked as well, so a cell editor inside a grid keeps its Enter like the
        // grid itself.
        for (QWidget* p = w; p && p != m_dialog; p = p->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(p))
                return false;
        }
        QWidget* multi = nullptr;
        for (QWidget* p = w; p && p != m_dialog; p = p->parentWidget()) {
            if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p)) {
                multi = p;
                break;
            }
        }
        if (multi && (ke->modifiers() & Qt::ControlModifier)) {
            if (auto* pe = qobject_cast<QPlainTextEdit*>(multi))
                pe->insertPlainText(QStringLiteral("\n"));
            else if (auto* te = qobject_cast<QTextEdit*>(multi))
                te->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // The inner edit of an editable combo stands for the combo, so the walk starts and ends
        // there.
        if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->isEditable())
            w = combo;
        // The next control that takes focus by Tab, as Tab would choose it.
        for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && next->isEnabled() && next->isVisibleTo(m_dialog)
                && next->window() == m_dialog->window() && !next->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        // Swallowed even when no control qualified; otherwise the Enter could reach the dialog and
        // press its default button.
        return true;
    }

private:
    QPointer<QWidget> m_dialog;
};

} // namespace

void InstallEnterMovesFocus(QWidget* dialog)
{
    // Owned by the dialog and freed with it.
    auto* f = new EnterMovesFocus(dialog);
    f->watch(dialog);
}

void InstallEscCloses(QWidget* window)
{
    auto* sc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    sc->setContext(Qt::WidgetWithChildrenShortcut);
    // Closing (and the question a window may ask first) runs after the key.
    QObject::connect(sc, &QShortcut::activated, window, [window] {
        // Made up only to give the command a key name: a second Esc before the close has run finds
        // the name pending and queues nothing. RunAfterEvent reads it before returning, so a local
        // object is enough.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        RunAfterEvent(&esc, window, [window] { window->close(); });
    });
}
