#pragma once
// The product editor: adds one product to cqproduct or edits one, keeps its
// photo, and labels its link-property and memo boxes from the layout
// "cqproduct". The opener tests the permission, reads l_IFOK and writes the log.

#include "ProductStore.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

class TfrmAddGuige : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddGuige(QWidget* parent = nullptr);

    bool l_IFOK = false;
    bool l_IFNEW = true;
    QString l_ClassID;   // a new product is filed in this class
    QString l_ClassName; // shown in the caption
    QString l_ModelID = QStringLiteral("0");

    QLineEdit *edBianma, *edtiaoma, *edXinghao, *edGuige, *edname;
    QComboBox *edUnit, *edUnit2;
    QLineEdit *edMinstock, *edMaxstock, *edWeight, *edJIANQTY, *edFactoryPrice;
    QLineEdit* edSalePrice[5];
    QLineEdit *edcbprice, *edProcurePrice, *edStockPrice, *edTCL;
    QLineEdit* edLinkProperty[5];
    QLineEdit* edMemo[20];
    QLabel* lbLinkProperty[5];
    QLabel* lbMemo[20];
    QGroupBox* gbLinkProperty;
    QGroupBox* gbMemo;
    QFrame* pphoto;
    QLabel* iphoto;
    QToolButton* sbaddphoto;
    QToolButton* sbclearphoto;
    QToolButton* sbmore2;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();
    void btnNOClick();
    void sbaddphotoClick();
    void sbclearphotoClick();
    void sbmore2Click();

    // The part of sbaddphotoClick after the file was chosen.
    void AddPhotoFromFile(const QString& path);

    // The tall dialog shows the link properties and memos.
    bool isExpanded() const;
    bool hasPhoto() const;

    // The box that shows and writes a column of cqproduct, or null.
    QWidget* boxOf(const QString& column) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The parts of the form, built in this order (it is the tab order).
    void buildBoxes();
    QGridLayout* buildMainGrid();
    QVBoxLayout* buildPhotoColumn();
    void buildPropertyGroups();
    QHBoxLayout* buildButtons();
    QLineEdit* addLine(const char* name, const QString& column, const QString& hint = QString());
    QComboBox* addCombo(const char* name, const QString& column, const QString& hint);
    QLabel* plainLabel(const QString& text);

    void LoadProductFieldCaptions();
    void LoadProduct();
    void LoadProductPhoto();
    bool SaveProductPhoto(const QByteArray& bytes);
    void setExpanded(bool on);
    void showPhoto(const QByteArray& bytes);
    QString boxText(const QString& column) const;
    void setBoxText(const QString& column, const QString& text);

    QMap<QString, QWidget*> m_boxes; // column -> box
    products::ProductEntry m_stored; // the product edited, as loaded
    QLabel* m_photoCaption;
    bool m_shown = false;
    bool m_expanded = false;
};
