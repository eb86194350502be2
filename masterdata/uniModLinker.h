#pragma once
// "联系人资料": the modal editor of one staff member or contact person, with
// the photo that is stored at once when added or cleared.

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmModLinker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModLinker(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0"); // "0" for a new person
    QString l_ParentID;                     // the class written into fparentid

    QTabWidget* PageControl1;
    QLineEdit* fname;
    QComboBox* fsex;
    QComboBox* fchenghu;
    QComboBox* fprovince;
    QComboBox* fcity;
    QComboBox* fgroup;
    QPlainTextEdit* fmemo;
    QGroupBox* photoPanel;
    QLabel* iphoto;
    QPushButton* btnSave;
    QPushButton* btnExit;
    QPushButton* sbaddphoto;
    QPushButton* sbclearphoto;

    // The plain text box of a column; null for a column without one.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }
    // True while a photo is shown.
    bool hasPhoto() const;

    void FormShow();
    void LoadLinker();
    void LoadLinkerPhoto();
    void sbaddphotoClick();
    void sbclearphotoClick();
    void btnSaveClick();

    // The second half of "添加照片", once the user picked a file.
    void AddPhotoFile(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPages();
    QGroupBox* buildPhotoPanel(QWidget* page);
    void findNamedBoxes();
    void showPhoto(const QByteArray& bytes);
    void clearPhoto();

    QMap<QString, QLineEdit*> m_edits;  // by lower-case column
    QMap<QString, QComboBox*> m_combos; // by lower-case column
    bool m_shown = false;
};
