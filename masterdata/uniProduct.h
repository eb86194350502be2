#pragma once
// "物料库": the product master, filed in a two-level class tree. The main
// window opens it as an MDI child after the product module's view right.

#include <QWidget>

class ProductBrowser;
class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class StringGrid;

class TfrmProduct : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* owner = nullptr);

    ProductBrowser* browser;
    QToolButton* sbImport;
    QToolButton* sbmore;
    QMenu* pmmore;
    QAction* mgridsetting;
    QAction* nbatchprice;
    QAction* N5;
    QMenu* pm;
    QAction *mniN4, *tokm, *togl, *toqm, *tom, *tomi;
    QAction* N2;
    QAction* N4;

    void FormShow();
    void sbmoreClick();
    void mgridsettingClick();
    void sbImportClick();
    void nbatchpriceClick();
    void N5Click();
    void SetClassUnit(const QString& unit); // the six unit items
    void N2Click();
    void N4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
