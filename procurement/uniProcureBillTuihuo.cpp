/*
 * Opens the shared purchase editor for the return kind, adding no controls.
 */
#include "uniProcureBillTuihuo.h"

TfrmProcureBillTuihuo::TfrmProcureBillTuihuo(QWidget* parent, qint64 interId)
    : ProcureBillEditor(bills::ProcureReturn, parent)
{
    setObjectName(QStringLiteral("frmProcureBillTuihuo"));
    open(interId);
}
