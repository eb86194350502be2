/*
 * Builds the event that carries a product id and queues it for a window.
 */
#include "ProductEvents.h"

#include <QCoreApplication>

ProductAddEvent::ProductAddEvent(qint32 modelId) : QEvent(eventType()), m_modelId(modelId) {}

QEvent::Type ProductAddEvent::eventType()
{
    // Registered once, since a second registration would yield a different number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType(QEvent::User + WM_ADDPRODUCT));
    return type;
}

void PostAddProduct(QObject* receiver, qint32 modelId)
{
    // The event queue takes ownership and deletes the event.
    if (receiver)
        QCoreApplication::postEvent(receiver, new ProductAddEvent(modelId));
}
