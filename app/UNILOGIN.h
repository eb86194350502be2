#pragma once
// The login: finds the database from setting.ini, opens the data module's
// connection and checks the user's name and password.

#include <QDialog>

#include <atomic>
#include <functional>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the database is: data/merlo.db in the application home when [NET]
// TYPE is "1", otherwise [DATA] PATH (a SQLite file or a postgresql:// address).
QString LoginDatabaseLocation();

// Applies the skin of setting.ini when [DATA] USESKIN is "1": our style
// sheet skin/<name>.qss for the skin file name <name>.skn. Only a regular
// file up to kMaxSkinBytes is read; anything else is ignored and the
// returned notice says why (empty when nothing was ignored).
constexpr qint64 kMaxSkinBytes = 1 << 20;
QString ApplySkinFromSettings();

class TFRMLOGIN : public QDialog {
    Q_OBJECT
public:
    explicit TFRMLOGIN(QWidget* parent = nullptr);
    ~TFRMLOGIN() override;

    QLineEdit* edPassword;
    QPushButton* btnLogin;
    QPushButton* btnclose;
    QComboBox* edUser;
    QLabel* lpasswordhint;
    QLabel* lver;

    // True when the program must end: the exit button or a failed connection.
    bool terminateRequested() const { return m_terminate; }

    // Whether the first-start hint is settled: its check runs beside the
    // dialog, which paints and takes the password meanwhile.
    bool hintSettled() const { return m_hintSettled; }

    // Opens the database and lists its users in the name box, once: after
    // the dialog's first paint, or at the login if that comes first.
    void listUsers();

    void FormShow();
    void btnLoginClick();
    void btncloseClick();

    // The backup 数据恢复 puts in place of a file the login cannot open,
    // asked with the newest backup proposed (tests answer it).
    std::function<QString(const QString& proposed)> chooseBackupFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void checkHint(const QStringList& stored);
    bool restoreRefused(const QString& location, const QString& reason, const QString& details);
    void endProgram();

    bool m_terminate = false;
    bool m_restored = false; // a backup was put in place at this login
    bool m_hintSettled = false;
    bool m_listingPosted = false;
    bool m_listed = false;
    std::thread m_hintCheck;
};
