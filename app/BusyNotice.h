#pragma once
// Says what is going on while a copy of the whole database runs (a backup,
// a restore, from the main window or the login); a large database takes a
// while and the window does not answer meanwhile.

#include "MsgBox.h"

#include <QApplication>
#include <QProgressDialog>

class BusyNotice {
public:
    BusyNotice(QWidget* owner, const QString& text) : m_dlg(text, QString(), 0, 0, owner)
    {
        m_dlg.setObjectName(QStringLiteral("BusyNotice"));
        m_dlg.setWindowTitle(MsgBox::Caption);
        m_dlg.setCancelButton(nullptr);
        m_dlg.setWindowModality(Qt::WindowModal);
        m_dlg.setMinimumDuration(0);
        m_dlg.setValue(0);
        m_dlg.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyNotice() { m_dlg.close(); }

private:
    QProgressDialog m_dlg;
};
