#include "uniProcureBillTuihuo.h"

#include <QHBoxLayout>
#include <QLabel>

TfrmProcureBillTuihuo::TfrmProcureBillTuihuo(QWidget* parent, qint64 interId)
    : ProcureBillEditor(bills::ProcureReturn, parent)
{
    setObjectName(QStringLiteral("frmProcureBillTuihuo"));
    // The return's totals carry the short captions.
    const QList<QPair<QLabel*, QString>> captions{{pqty, QStringLiteral("数量:")},
                                                  {pamount, QStringLiteral("金额:")},
                                                  {pweight, QStringLiteral("重量:")},
                                                  {pdaxie, QStringLiteral("大写:")}};
    for (const auto& [value, caption] : captions) {
        if (QWidget* pair = value->parentWidget()) {
            if (auto* label = qobject_cast<QLabel*>(pair->layout()->itemAt(0)->widget()))
                label->setText(caption);
        }
    }
    open(interId);
}
