#pragma once
// The add-product message: the product picker (and a bill editor's own
// barcode and search boxes) post it to a bill window with the product's id
// (FModelID of cqproduct); the window's WMAddProduct fills the next free line.
// It is always posted, never sent, so the picker's handler returns first and
// several choices in a row arrive in order.
//
// A receiving window overrides event() (or customEvent()) and checks
//     if (e->type() == ProductAddEvent::eventType()) WMAddProduct(static_cast<ProductAddEvent*>(e)->modelId());

#include <QEvent>
#include <QtGlobal>

class QObject;

// The number the message has always had (WM_USER + 2002); the Qt event type
// is registered with it as the preferred number.
inline constexpr int WM_ADDPRODUCT = 3026;

class ProductAddEvent : public QEvent {
public:
    explicit ProductAddEvent(qint32 modelId);

    static QEvent::Type eventType();

    qint32 modelId() const { return m_modelId; }

private:
    qint32 m_modelId;
};

// Posts one add-product event to `receiver`; nothing when receiver is null.
void PostAddProduct(QObject* receiver, qint32 modelId);
