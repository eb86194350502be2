#pragma once
// The product browser's skeleton, shared by the window "物料库" (TfrmProduct)
// and the picker "产品库" (TfrmProductSelect): the class tree with its
// buttons on the left, the search box above, the product grid in the layout
// "cqproduct" with its buttons on the right, and the class and product
// actions. A profile holds the texts in which the two differ.

#include "ProductClasses.h"
#include "ProductQueries.h"

#include <QString>
#include <QWidget>

#include "Sql.h"

#include <functional>

#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class StringGrid;
struct TBases;

struct ProductBrowserProfile {
    QString module; // the window's caption, the module of its log rows
    QString header; // the label of the top bar
    QString searchHint;
    bool captionedTitleButtons; // "新增", "删除", "导出" written on the buttons
    QString hintAddClass, hintAddModel, hintEdit, hintDelete, hintAddGuige, hintDeleteGuige;
    QString logAddClass, logAddModel, logEditModel, logEditClass, logDeleteClass;
    QString logAddProduct, logEditProduct, logDeleteProduct, logExport;
    QString askDeleteProduct, askDeleteSubClass, askDeleteTopClass; // each followed by name + "】吗？"
    productclasses::DeleteWords deleteWords;
    QString sheetName;
    QString chooseClassFirst; // 新增 without a selected class

    static ProductBrowserProfile Browser();
    static ProductBrowserProfile Picker();
};

class ProductBrowser : public QWidget {
    Q_OBJECT
public:
    explicit ProductBrowser(const ProductBrowserProfile& profile, QWidget* parent = nullptr);

    const ProductBrowserProfile& profile() const { return m_profile; }

    // Top bar
    QLabel* lbheader;
    QLineEdit* edsearch;
    QToolButton* sbsearch;
    QBoxLayout* topBar; // the windows add their own buttons at its end
    // Left panel
    QToolButton *sbaddclass, *sbaddmodel, *sbedit, *sbdelete, *sbtvce;
    QTreeWidget* tvproduct;
    QBoxLayout* leftFoot; // under the tree
    // Right panel
    QLabel* ptitle;
    QToolButton *sbAddGuige, *sbdeleteGuige, *sbexcel;
    QBoxLayout* titleButtons; // the windows add their own buttons at its end
    StringGrid* advgrid;

    // Handlers (the numbered steps of the browser).
    void FormShow();
    void tvproductChange();
    void ShowClass();
    void Search();
    void RefreshList();
    void sbsearchClick();
    void sbaddclassClick();
    void sbaddmodelClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbtvceClick();
    void sbAddGuigeClick();
    void EditCurrentProduct();
    void sbdeleteGuigeClick();
    void sbexcelClick();

    // Makes the row of product `id` current; false when the grid has none.
    bool selectProduct(const QString& id);

    // The number of products the grid lists (its one empty row counts none).
    int listedProducts() const;
    // The keyboard into the grid, on its first row when no product row is current.
    void focusList();

    // The selected class of the tree, if any.
    std::optional<TBases> selectedClass() const;
    // The trimmed text of column 1 (FModelID) of the grid's current row.
    QString currentId() const;
    // Columns 4, 5 and 6 of the current row joined by single blanks.
    QString currentNames() const;

    // The tree again (the grid keeps what it shows); expanded or collapsed,
    // with sbtvce reading "收起" or "展开".
    void ReloadTree(bool expanded);

    // The test every changing action starts with; shows the refusal.
    bool allowed(qint32 permissionId);

    // Runs a handler; a database error is shown instead of escaping the event loop.
    void guarded(const std::function<void()>& handler);

signals:
    // A double-click on a data row of the grid.
    void gridDoubleClicked();

private:
    void buildTopBar();
    QWidget* buildClassPanel();
    QWidget* buildProductPanel();
    void connectHandlers();
    void fill(const products::Statement& statement);
    void showEmptyList();
    void openClassDialog(bool isNew, bool topClass, const std::optional<TBases>& cls);
    bool m_reloading = false;
    ProductBrowserProfile m_profile;
};
