#pragma once
// TfrmCPCStock, "仓库存货查询": the stock pop-up that a bill line opens
// (a double-click, the stock query's view right, EJECTSTOCKINFO "1"),
// modal, preset with the line's model and specification; quantities only,
// no value columns.

#include "StockOnHandPanel.h"

#include <QDialog>

class TfrmCPCStock : public QDialog {
    Q_OBJECT
public:
    // The caller's preset: the line's model and specification, trimmed.
    TfrmCPCStock(QWidget* parent, const QString& model, const QString& spec);

    StockOnHandPanel* panel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_shown = false;
};
