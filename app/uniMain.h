#pragma once
// The main window: an MDI frame with five navigation pages whose buttons open
// every business window through the permission test and the operation log.

#include "TimerDbWork.h"

#include <QHash>

#include <functional>
#include <memory>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;
class QUrl;
struct DispatchRow;
struct MaintenanceResult;
class QDate;

// The file name a manual backup proposes: the program's name, today in the
// short date format, ".mlo".
QString ProposedBackupName(const QDate& today);

// The calculator programs looked for on PATH, in this order.
QStringList CalculatorPrograms();

// Qt's own file dialog with the backup filter and extension ".mlo" (added
// to a name typed without one); empty on cancel. An absolute `proposed`
// (a file or a folder) is where it opens; a bare name is proposed in the home.
QString AskBackupFile(QWidget* owner, bool save, const QString& proposed);

// What a finished restore says: where the database as it was went.
QString RestoredText(const MaintenanceResult& r);

// The style sheet of skin n (1-9) that the skin menu may choose: skin/skinNN.qss
// of the application home, for skins 7-9 also skinNN.qss in the home itself;
// empty when neither is there.
QString SkinSheetFor(int n);

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    QWidget* navigationPanel() const { return pMain; }
    int activePage() const;
    // The navigation button that shows `page` (0-4).
    QToolButton* navButton(int page) const;

    // The button or menu item of a dispatch row, by control name ("x1", "nrizhi").
    QToolButton* button(const QString& control) const { return m_buttons.value(control); }
    QAction* menuItem(const QString& control) const { return m_actions.value(control); }

    // Opens or activates the one MDI child registered under that key (the
    // window class of a dispatch row); nullptr when it is not built.
    QWidget* OpenMDIChild(const QString& windowClass);

    // Runs a dispatch row as a click on its button or menu item would.
    void dispatch(const QString& control);

    void agbClick(int page);
    void NPREClick();
    void NNEXClick();
    void NCLOSEACTIVEWINDOWSClick();
    void nhideshowClick();
    void AutoShowTimerTimer();

    QLabel* statusPanel(int i) const { return m_status[i]; }

    // Tools of the menus (uniMainTools.cpp): backup and restore of the whole
    // database, administrators only.
    void nbackupClick();
    void nrestoreClick();
    // Skins 1-9 of the menu "界面皮肤": writes skin0N.skn to setting.ini
    // when our style sheet of that name is there; applied at the next start.
    void skinClick(int n);
    // Shows or hides the status bar and keeps the choice for the next start.
    void mshowstautsbarClick();
    // Shows our help page resource/help.html in a window of the program
    // ("TfrmHelp"); names the file when it is missing.
    void nhelpfileClick();
    // Starts the desktop's calculator (one of a fixed list of programs).
    void ncalcClick();
    // Double-click on the logo or a page picture (administrators): a PNG
    // file replaces the stored picture `name` and is shown at once.
    void pictureDblClick(QLabel* label, const QString& name);
    std::function<QString()> choosePictureFile;
    // Loads the plug-ins of plugins/ in the application home into the menu
    // "插件", which shows only when one was loaded.
    void LoadPlugins();
    void PluginMenuClick(int index);
    // The file chooser of backup (save: true, with the proposed name) and
    // restore; Qt's own file dialog unless a test puts its own answer here.
    std::function<QString(bool save, const QString& proposed)> chooseBackupFile;

    // Announcement strip of a page: caption and text shown, and its stepping.
    QString announcementTitle(int page) const;
    QString announcementText(int page) const;
    void newClick(int page);
    void nextClick(int page);

    // The start-up, run once when the window is first shown: login, upgrade,
    // parameters, timers, pictures, start counter.
    void FormShow();
    void TimerFirstTimer();
    void TimerHintTimer();

    // Text of today as month/day/year, kept for the update date.
    QString UpdateDateText;

    class TFRMLOGIN* login() const { return m_login; }

signals:
    // The program must end (login left, or the start-up failed).
    void endRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildToolBand();
    void buildStatusBar();
    void buildTimers();
    void buildMenus();
    void buildSystemMenu(QMenu* sys);
    void buildWindowMenu(QMenu* win);
    void buildHelpMenu(QMenu* help);
    QAction* addDispatchAction(QMenu* m, const QString& control);
    QAction* addTool(QMenu* m, const QString& control, const QString& caption, void (TfrmMain::*handler)());
    void buildNavigation();
    QWidget* buildPage(int page);
    QWidget* buildAnnouncementStrip(int page);
    void wireButton(QToolButton* b, const DispatchRow& row);
    void showAnnouncement(int page, bool byTimer = false);
    bool gate(const DispatchRow& row);
    void log(const DispatchRow& row);
    int threshold(bool* ok) const;
    void stepPage(bool forward);
    void markPageShown(QToolButton* hovered = nullptr);
    QList<QMdiSubWindow*> childWindows() const;

    QMdiArea* m_mdi = nullptr;
    QWidget* pMain = nullptr;
    QStackedWidget* APC = nullptr;
    QToolButton* m_agb[5] = {};
    class QButtonGroup* m_navGroup = nullptr;
    QLabel* m_status[4] = {};
    QLabel* m_titles[5] = {};
    QLabel* m_contents[5] = {};
    QLabel* m_none[5] = {};
    qint64 m_newTag[5] = {};
    TimerDbWork m_hintWork;         // the tip timer's failures, said once
    TimerDbWork m_announcementWork; // the announcement timer's, likewise
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, QAction*> m_actions;
    bool m_shown = false;
    bool m_ending = false; // closing without the question: the start-up did not finish
    class TFRMLOGIN* m_login = nullptr;

    // The stages of FormShow. openSession: login, plugins, upgrade and
    // parameters; false when the program ends instead.
    bool openSession();
    void showAnnouncements();
    void countStart();
    void showPictures();

    // The exit question, then each open window's own close.
    bool FormCloseQuery();
    bool closeChildWindows();
    void FormClose();
    void FormDestroy();
    void endProgram();

public:
    QWidget* pgg[5] = {};
    QLabel* ilogo = nullptr;
    QLabel* AP[5] = {};
    QTimer* TimerHint = nullptr;
    QTimer* AutoShowTimer = nullptr;
    QTimer* GONGGAO = nullptr;
    QTimer* TimerFirst = nullptr;
    QMenu* MenuExtplugins = nullptr;
    std::shared_ptr<class PluginHost> m_plugins;
    QAction* NCJL = nullptr;
    QAction* NPN = nullptr;
    QAction* NPRE = nullptr;
    QAction* NNEX = nullptr;
    QAction* NCLOSEACTIVEWINDOWS = nullptr;
};
