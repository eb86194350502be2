/*
 * Switches off Qt's menu and combo animations and installs an application-wide filter that turns
 * on item tooltips for each menu as it is polished.
 */
#include "MenuTips.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace {

class MenuTipsFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Every widget is polished once before it is first shown.
        if (e->type() == QEvent::Polish) {
            if (auto* m = qobject_cast<QMenu*>(o))
                m->setToolTipsVisible(true);
        }
        // The event goes on, so the menu still gets its own polishing.
        return false;
    }
};

} // namespace

void InstallMenuBehaviour(QApplication& app)
{
    for (Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo})
        QApplication::setEffectEnabled(effect, false);
    app.installEventFilter(new MenuTipsFilter(&app));
}
