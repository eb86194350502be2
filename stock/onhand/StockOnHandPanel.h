#pragma once
// What the stock query window and the stock pop-up share: the title band
// with the model and specification boxes, the band with warehouse, display
// option and zero switch, and the grid of layout "QUERYSTOCK" with its
// footer. The two windows hold one panel each and differ only in `Mode`.

#include "StockOnHand.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class StringGrid;

class StockOnHandPanel : public QWidget {
    Q_OBJECT
public:
    struct Mode {
        bool queryWindow = false; // value columns, fuzzy switch, layout menu, colours by field
    };
    StockOnHandPanel(const Mode& mode, QWidget* parent = nullptr);

    // Handlers, named as the windows have always named them.
    void FormShow();
    void sbsearchClick();
    void edxinghaoExit();
    void edguigeExit();
    void sbexcelClick();
    void mgridsettingClick();
    void nsavegridpropertyClick();

    QWidget* aptitle = nullptr;
    QLabel* ptitle = nullptr;
    QComboBox* edxinghao = nullptr;
    QComboBox* edguige = nullptr;
    QCheckBox* cbXINGHAOMOHU = nullptr; // query window only
    QPushButton* sbsearch = nullptr;
    QWidget* Panel3 = nullptr;
    QComboBox* edstock = nullptr;
    QComboBox* edxx = nullptr;
    QCheckBox* cb21 = nullptr;
    QPushButton* sbexcel = nullptr;
    StringGrid* advgrid = nullptr;
    QMenu* pmgrid = nullptr; // query window only
    QAction* mgridsetting = nullptr;
    QAction* nsavegridproperty = nullptr;
    // The export's file; asked for when empty.
    QString exportFile;

    // The filter the boxes describe now.
    stockonhand::Filter filter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildTitleBand();
    QWidget* buildFilterBand();
    QWidget* buildGrid();
    void buildGridMenu();
    void connectHandlers();
    void fill(const std::shared_ptr<stockonhand::Pages>& found);
    void cellLooks();

    Mode m_mode;
};
