#pragma once
// "产品库": the product picker of the bill editors. Each product the clerk
// chooses (double-click, or Enter on the grid) is posted as a ProductAddEvent
// to l_BILLHANDLE; the picker stays open for further choices and frees itself
// when it closes. It opens with the keyboard in the search box, a text typed
// in the cell there as its search with the cursor after it. From the search
// box Down goes into the list, Return searches (and goes into the list when
// one product is found), Esc closes. Besides choosing, it keeps classes and products like the
// browser, so a missing product can be filed without leaving the bill.

#include <QDialog>
#include <QPointer>
#include <QString>

class ProductBrowser;
class QKeyEvent;
class QToolButton;

class TfrmProductSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProductSelect(QWidget* parent = nullptr);

    QPointer<QObject> l_BILLHANDLE; // receives the add-product events
    bool l_Select = false;          // true: a double-click or Enter sends the product
    QString l_SQLSTR;               // a preset search run at show instead of the first class

    ProductBrowser* browser;
    QToolButton* sbexit;

    void FormShow();
    void advgridDblClick();
    void ChooseProduct();
    void sbexitClick();

    // How every bill editor opens the picker, after its own permission test
    // and after ending its cell edit: the picker is shown modally for
    // `billWindow` and frees itself when it closes. A `search` text opens it
    // on the products that match it.
    static void Open(QWidget* billWindow, const QString& search = QString());

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The search box's Down, Return and Esc; true when the key was taken.
    bool searchBoxKey(QKeyEvent* ke);
    // The keyboard in the search box, the cursor after its text.
    void searchBoxTakesKeys();
    bool m_shown = false;
};
