#pragma once
// Answering the dialogs of the document store window in tests.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace dockit {

// Runs `act` on the next visible modal dialog of type T; the flag tells whether it ran.
template <typename T>
std::shared_ptr<bool> whenModal(std::function<void(T*)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, ran] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        act(w);
    });
    timer->start();
    return ran;
}

// Answers the next file dialog with `path` (an empty path cancels it).
inline std::shared_ptr<bool> answerFileDialog(const QString& path)
{
    return whenModal<QFileDialog>([path](QFileDialog* d) {
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
    });
}

} // namespace dockit
