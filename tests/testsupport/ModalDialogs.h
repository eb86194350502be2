#pragma once
// Window tests answer the modal dialogs a click opens: the action is queued
// before the click and runs once the dialog is up.

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testkit {

// Runs `act` on the next modal dialog of type T as soon as it is shown.
template <typename T>
void onModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

} // namespace testkit
