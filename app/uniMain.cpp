/*
 * Builds the main window and leads its buttons and menu items to child windows in an MDI area,
 * which a navigation panel of five pages covers while it is visible. The page buttons and several
 * menu items come from the dispatch rows and end in dispatch(), which tests the permission, opens
 * the window, writes the log and hides the panel. The count of marked windows, held against the
 * threshold from SysParas, tells the timer and the step commands whether a business window is
 * open. The event filter keeps the page buttons in step with the panel, whoever shows or hides it.
 */
#include "uniMain.h"

#include "Announcements.h"
#include "BusyPointer.h"
#include "HandlerGuard.h"
#include "MainDispatch.h"
#include "WindowRegistry.h"
#include "Permissions.h"
#include "SysParas.h"
#include "MsgBox.h"
#include "ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

const QString kNotYet = QStringLiteral("尚未提供");

// The navigation buttons left to right: control number and the page it shows.
struct NavButton {
    // One more than the page index: 销售管理 has 2 and shows page 1. The order of the table settles
    // only the place in the band.
    int agb;
    const char* caption;
    const char* note;
};
const NavButton kNav[] = {{2, "销售管理", "SALE"},
                          {5, "采购管理", "PROCURE"},
                          {3, "仓存管理", "STOCK"},
                          {4, "财务管理", "FINANCE"},
                          {1, "系统维护", "BASE"}};

// Under the default rounding mode a width of 922 gives 230.5 and so 230, while 926 gives 231.5 and
// so 232.
int titleWidth(int windowWidth)
{
    // a quarter of the window, halves to even
    return int(std::nearbyint(windowWidth / 4.0));
}

} // namespace

// The window factories must be registered before this runs: the page buttons and menu items ask
// for them while they are built, and stay disabled when none is found.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("禾岚电线管理系统"));
    // Every window of the program, dialogs included, carries its own icon,
    // drawn once for both: the drawing is on the way to the login.
    const QIcon icon = ProgramIcon();
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
    setMinimumSize(768, 625);
    resize(920, 640);
    // Opens maximised, as its child windows do.
    setWindowState(windowState() | Qt::WindowMaximized);

    m_mdi = new QMdiArea;
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    SetWindowArea(m_mdi);

    // Creates pMain and the picture labels in AP, so it has to come before the grid takes the
    // panel and before the labels get their event filter.
    buildNavigation();

    // The navigation panel lies over the MDI area and hides the child windows while visible.
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both widgets go into the same cell, so the stacking order alone decides which is seen;
    // raise() puts the panel on top.
    grid->addWidget(m_mdi, 0, 0);
    grid->addWidget(pMain, 0, 0);
    pMain->raise();
    // Whoever shows or hides the panel, the navigation says what is on show.
    pMain->installEventFilter(this);

    auto* outer = new QWidget;
    auto* v = new QVBoxLayout(outer);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QWidget* aptools = buildToolBand();
    v->addWidget(aptools);
    v->addWidget(central, 1);
    setCentralWidget(outer);

    buildMenus();
    chooseBackupFile = [this](bool save, const QString& proposed) { return AskBackupFile(this, save, proposed); };
    // A cancelled dialog gives a null string, so whoever calls this must be ready for an empty
    // path.
    choosePictureFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("PNG格式 (*.PNG *.png)"));
    };
    // A QLabel has no signal for a double click, so eventFilter() watches the logo and the five
    // pictures for it.
    ilogo->installEventFilter(this);
    for (QLabel* a : AP)
        a->installEventFilter(this);

    buildStatusBar();
    buildTimers();
}

// The band of page buttons with the logo at its end.
QWidget* TfrmMain::buildToolBand()
{
    auto* aptools = new QWidget;
    aptools->setObjectName(QStringLiteral("aptools"));
    aptools->setFixedHeight(45);
    auto* top = new QHBoxLayout(aptools);
    top->setContentsMargins(4, 0, 0, 0);
    m_navGroup = new QButtonGroup(this);
    // In an exclusive group a click on the pressed button leaves it pressed. To release the last
    // one, markPageShown() has to lift this setting for a moment.
    m_navGroup->setExclusive(true);
    for (const NavButton& n : kNav) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("agb%1").arg(n.agb));
        b->setText(QString::fromUtf8(n.caption) + QStringLiteral("  ") + QString::fromLatin1(n.note));
        b->setAutoRaise(true);
        // The button of the page shown stays pressed.
        b->setCheckable(true);
        m_navGroup->addButton(b);
        // As wide as its bold caption, so the bold under the mouse never
        // pushes the other buttons aside.
        QFont bold = b->font();
        bold.setBold(true);
        const int boldWidth = QFontMetrics(bold).horizontalAdvance(b->text()) + 24;
        // A bold caption 100 pixels wide gives 124; one of 80 would give 104 and is raised to the
        // minimum of 110.
        b->setFixedSize(std::max(110, boldWidth), 40);
        const int page = n.agb - 1;
        connect(b, &QToolButton::clicked, this, [this, page] { agbClick(page); });
        // Brings the Enter and Leave events that move the bold caption.
        b->installEventFilter(this);
        // Indexed by page and not by place in the band, so the current index of APC finds its
        // button directly.
        m_agb[page] = b;
        top->addWidget(b);
    }
    top->addStretch();
    ilogo = new QLabel;
    ilogo->setObjectName(QStringLiteral("ilogo"));
    ilogo->setFixedSize(160, 45);
    ilogo->setToolTip(QStringLiteral("双击更换为公司LOGO图片,PNG格式,160*45"));
    top->addWidget(ilogo);
    return aptools;
}

// Four panels: the second kept at no width, the last taking the rest.
void TfrmMain::buildStatusBar()
{
    auto* sb = statusBar();
    sb->setObjectName(QStringLiteral("SB"));
    // In pixels. A 0 sets no minimum width; the two cases in the loop below settle those panels.
    const int widths[4] = {260, 0, 450, 0};
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel;
        m_status[i]->setTextFormat(Qt::PlainText);
        m_status[i]->setAlignment(Qt::AlignCenter);
        if (widths[i] > 0)
            m_status[i]->setMinimumWidth(widths[i]);
        if (i == 1)
            m_status[i]->setFixedWidth(0);
        if (i == 3)
            sb->addWidget(m_status[i], 1);
        else
            sb->addWidget(m_status[i]);
    }
}

// The timers get their intervals and connections here but are not started, so none of them fires
// because of this method alone.
void TfrmMain::buildTimers()
{
    TimerHint = new QTimer(this);
    TimerHint->setInterval(120000);
    AutoShowTimer = new QTimer(this);
    // Three times a second or so the handler counts the open windows afresh, so the panel comes
    // back soon after the last business window closes, without a signal from that window.
    AutoShowTimer->setInterval(300);
    connect(AutoShowTimer, &QTimer::timeout, this, &TfrmMain::AutoShowTimerTimer);
    GONGGAO = new QTimer(this);
    GONGGAO->setInterval(300000);
    // The page is asked for at each timeout, so the strip that moves on is the one of the page
    // then current. The true marks the call as the timer's, whose failure is not repeated to the
    // user every five minutes.
    connect(GONGGAO, &QTimer::timeout, this, [this] { showAnnouncement(activePage(), true); });
    TimerFirst = new QTimer(this);
    TimerFirst->setInterval(500);
    TimerFirst->setSingleShot(true);
    connect(TimerFirst, &QTimer::timeout, this, &TfrmMain::TimerFirstTimer);
    connect(TimerHint, &QTimer::timeout, this, &TfrmMain::TimerHintTimer);
}

void TfrmMain::buildNavigation()
{
    pMain = new QWidget;
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(pMain);
    l->setContentsMargins(0, 0, 0, 0);
    APC = new QStackedWidget;
    APC->setObjectName(QStringLiteral("APC"));
    // Added in index order, so the index of a page in APC is also its index in AP, pgg, m_titles
    // and m_contents.
    for (int page = 0; page < 5; ++page)
        APC->addWidget(buildPage(page));
    l->addWidget(APC);
}

// Goes through all dispatch rows and takes those of this page: side rows become flat text buttons
// in the narrow right column, the others large buttons in a grid. The picture label closes the
// right column and the announcement strip runs below both.
QWidget* TfrmMain::buildPage(int page)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("ATS%1").arg(page + 1));
    auto* outer = new QVBoxLayout(w);
    auto* body = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(pageHeading(page));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    left->addWidget(heading);
    auto* large = new QGridLayout;
    int n = 0;

    auto* right = new QVBoxLayout;
    auto* sideBox = new QWidget;
    sideBox->setFixedWidth(200);
    sideBox->setLayout(right);
    auto* sideHead = new QLabel(sideHeading(page));
    QFont sf = sideHead->font();
    sf.setBold(true);
    sideHead->setFont(sf);
    right->addWidget(sideHead);

    for (const DispatchRow& row : dispatchRows()) {
        if (row.page != page)
            continue;
        auto* b = new QToolButton;
        b->setObjectName(row.control);
        b->setText(row.caption);
        wireButton(b, row);
        // Hidden and disabled buttons are entered as well, so a look-up by control name finds them
        // too.
        m_buttons.insert(row.control, b);
        // Only hiding is set. The button has no parent yet, and setVisible(true) would show it at
        // once as a window of its own.
        if (row.hidden)
            b->setVisible(false);
        if (row.side) {
            b->setAutoRaise(true);
            b->setMinimumWidth(190);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            right->addWidget(b);
        } else {
            b->setMinimumSize(120, 80);
            QFont bf = b->font();
            bf.setPointSize(bf.pointSize() + 2);
            b->setFont(bf);
            // Four to a row: the sixth large button has n = 5 and lands in row 1, column 1. A
            // hidden one is counted too and keeps its cell.
            large->addWidget(b, n / 4, n % 4);
            ++n;
        }
    }
    left->addLayout(large);
    left->addStretch();
    right->addStretch();
    AP[page] = new QLabel;
    AP[page]->setObjectName(QStringLiteral("AP%1").arg(page + 1));
    AP[page]->setFixedSize(200, 115);
    AP[page]->setToolTip(QStringLiteral("双击更换图片,PNG格式,200*115"));
    right->addWidget(AP[page]);

    body->addLayout(left, 1);
    body->addWidget(sideBox);
    outer->addLayout(body, 1);
    outer->addWidget(buildAnnouncementStrip(page));
    return w;
}

// Both arrows end in showAnnouncement() and share m_newTag[page], the place reached on this page.
// Each page has its own tag, so stepping on one page leaves the others where they were.
QWidget* TfrmMain::buildAnnouncementStrip(int page)
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("pgg%1").arg(page + 1));
    strip->setFixedHeight(40);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(2, 2, 2, 2);
    auto* newer = new QToolButton;
    newer->setObjectName(QStringLiteral("new%1").arg(page + 1));
    newer->setText(QStringLiteral(".."));
    newer->setToolTip(QStringLiteral("上一条"));
    newer->setAutoRaise(true);
    // Drawn as arrows: two dots in the page's corners read as no button at all.
    newer->setArrowType(Qt::LeftArrow);
    connect(newer, &QToolButton::clicked, this, [this, page, newer] {
        // Off while the handler runs, so the button cannot start a second step should the handler
        // open a message and let further clicks through.
        newer->setEnabled(false);
        newClick(page);
        newer->setEnabled(true);
    });
    m_titles[page] = new QLabel;
    m_titles[page]->setObjectName(QStringLiteral("mtitle%1").arg(page + 1));
    // Announcements are shown as they were typed: with plain text, angle brackets in them are not
    // read as formatting.
    m_titles[page]->setTextFormat(Qt::PlainText);
    QFont tf = m_titles[page]->font();
    tf.setBold(true);
    m_titles[page]->setFont(tf);
    m_contents[page] = new QLabel;
    m_contents[page]->setObjectName(QStringLiteral("mcontent%1").arg(page + 1));
    m_contents[page]->setTextFormat(Qt::PlainText);
    // Said in place of an empty strip, so a step that finds nothing is seen.
    m_none[page] = new QLabel(QStringLiteral("暂无公告"));
    m_none[page]->setObjectName(QStringLiteral("mnone%1").arg(page + 1));
    // A disabled label is drawn in the greyed colour, which sets the remark apart from a real
    // announcement.
    m_none[page]->setEnabled(false);
    m_none[page]->hide(); // until a step finds nothing
    auto* next = new QToolButton;
    next->setObjectName(QStringLiteral("next%1").arg(page + 1));
    next->setText(QStringLiteral(".."));
    next->setToolTip(QStringLiteral("下一条"));
    next->setAutoRaise(true);
    next->setArrowType(Qt::RightArrow);
    connect(next, &QToolButton::clicked, this, [this, page, next] {
        next->setEnabled(false);
        nextClick(page);
        next->setEnabled(true);
    });
    h->addWidget(newer);
    h->addWidget(m_titles[page]);
    h->addWidget(m_contents[page], 1);
    h->addWidget(m_none[page]);
    h->addWidget(next);
    pgg[page] = strip;
    return strip;
}

// The factory is asked for once, while the button is built. A window registered afterwards would
// leave its button disabled and unconnected.
void TfrmMain::wireButton(QToolButton* b, const DispatchRow& row)
{
    const QString cls = openedClass(row);
    if (!WindowFactoryFor(cls)) {
        b->setEnabled(false);
        b->setToolTip(kNotYet);
        return;
    }
    // The name is copied into the lambda, which outlives this call; dispatch() looks the row up
    // again at each click.
    const QString control = row.control;
    connect(b, &QToolButton::clicked, this, [this, control] { dispatch(control); });
}

// A menu item that opens the window of a dispatch row; greyed out while
// that window is not built.
QAction* TfrmMain::addDispatchAction(QMenu* m, const QString& control)
{
    // The control must name an existing dispatch row, because its caption and class are read from
    // the pointer straight away.
    const DispatchRow* row = dispatchRow(control);
    QAction* a = m->addAction(row->caption);
    a->setObjectName(control);
    m_actions.insert(control, a);
    const QString cls = openedClass(*row);
    if (!WindowFactoryFor(cls)) {
        a->setEnabled(false);
        a->setToolTip(kNotYet);
        // A menu does not show tool tips by default, so the same words are also given as the
        // status tip, which goes to the status bar.
        a->setStatusTip(kNotYet);
    } else {
        connect(a, &QAction::triggered, this, [this, control] { dispatch(control); });
    }
    return a;
}

// A menu item that runs a handler of the frame, its database errors said.
QAction* TfrmMain::addTool(QMenu* m, const QString& control, const QString& caption, void (TfrmMain::*handler)())
{
    QAction* a = m->addAction(caption);
    a->setObjectName(control);
    m_actions.insert(control, a);
    connect(a, &QAction::triggered, this,
            [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); });
    return a;
}

void TfrmMain::buildMenus()
{
    auto* mb = menuBar();
    buildSystemMenu(mb->addMenu(QStringLiteral("系统管理(&S)")));
    buildWindowMenu(mb->addMenu(QStringLiteral("窗口(&W)")));
    buildHelpMenu(mb->addMenu(QStringLiteral("帮助(&H)")));

    // A disabled item with a bar as its text serves as a divider between the entries of the menu
    // bar.
    NCJL = mb->addAction(QStringLiteral("|"));
    NCJL->setEnabled(false);
    MenuExtplugins = new QMenu(QStringLiteral("插件"), this);
    mb->addMenu(MenuExtplugins);
    NPN = mb->addAction(QStringLiteral("|"));
    NPN->setEnabled(false);
    NPRE = mb->addAction(QStringLiteral("上一页"));
    connect(NPRE, &QAction::triggered, this, &TfrmMain::NPREClick);
    NNEX = mb->addAction(QStringLiteral("下一页"));
    connect(NNEX, &QAction::triggered, this, &TfrmMain::NNEXClick);
    NCLOSEACTIVEWINDOWS = new QAction(QStringLiteral("关窗口"), this);
    connect(NCLOSEACTIVEWINDOWS, &QAction::triggered, this, &TfrmMain::NCLOSEACTIVEWINDOWSClick);
    // These stay hidden until AutoShowTimerTimer() counts more windows than the threshold; it
    // switches the same three together.
    for (QAction* a : {NPN, NPRE, NNEX})
        a->setVisible(false);
}

void TfrmMain::buildSystemMenu(QMenu* sys)
{
    QAction* hideshow = sys->addAction(QStringLiteral("显示隐藏功能图"));
    hideshow->setShortcut(Qt::Key_F5);
    connect(hideshow, &QAction::triggered, this, &TfrmMain::nhideshowClick);
    sys->addSeparator();
    QMenu* skins = sys->addMenu(QStringLiteral("界面皮肤"));
    skins->setObjectName(QStringLiteral("mskin"));
    int skin = 0;
    for (const char* s :
         {"银装素裹", "蓝色妖娆", "现代节奏", "田野风光", "钢铁战士", "绿色快车", "蓝色情调", "蔚蓝天空", "略施粉黛"}) {
        const int n = ++skin;
        QAction* a = skins->addAction(QString::fromUtf8(s));
        // The number is padded to two digits, giving skin01 to skin09. markSkins below depends on
        // this form: it drops the first four characters and reads the rest, so skin07 gives 7.
        a->setObjectName(QStringLiteral("skin%1").arg(n, 2, 10, QLatin1Char('0')));
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, n] { skinClick(n); });
    }
    // A skin whose style sheet is not there cannot be chosen.
    const auto markSkins = [this, skins] {
        for (QAction* a : skins->actions()) {
            const bool there = !SkinSheetFor(a->objectName().mid(4).toInt()).isEmpty();
            a->setEnabled(there);
            a->setToolTip(there ? QString() : kNotYet);
        }
    };
    // Run once now and again at each opening of the menu, so a style sheet added or removed while
    // the program runs is noticed.
    markSkins();
    connect(skins, &QMenu::aboutToShow, this, markSkins);
    sys->addSeparator();
    addTool(sys, QStringLiteral("nbackup"), QStringLiteral("数据备份"), &TfrmMain::nbackupClick);
    addTool(sys, QStringLiteral("nrestore"), QStringLiteral("数据恢复"), &TfrmMain::nrestoreClick);
    QAction* repair = sys->addAction(QStringLiteral("压缩和修复数据(X)"));
    repair->setVisible(false);
    sys->addSeparator();
    addDispatchAction(sys, QStringLiteral("nrizhi"));
    sys->addSeparator();
    addDispatchAction(sys, QStringLiteral("nusermanagement"));
    addDispatchAction(sys, QStringLiteral("xitong1"));
    sys->addSeparator();
    QAction* quit = sys->addAction(QStringLiteral("退出系统"));
    quit->setObjectName(QStringLiteral("nclosesys"));
    // Leaving goes through close(), so the window gets its close event and can still refuse, which
    // quitting the application directly would pass over.
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void TfrmMain::buildWindowMenu(QMenu* win)
{
    QAction* prev = win->addAction(QStringLiteral("上一个窗口"));
    prev->setShortcut(Qt::Key_F4);
    connect(prev, &QAction::triggered, this, &TfrmMain::NPREClick);
    QAction* nextw = win->addAction(QStringLiteral("下一个窗口"));
    nextw->setShortcut(Qt::Key_F6);
    connect(nextw, &QAction::triggered, this, &TfrmMain::NNEXClick);
    QAction* closew = win->addAction(QStringLiteral("关闭当前窗口"));
    // Ctrl+W and Ctrl+F4 close the window in front as F12 does (the frames'
    // own close keys are taken off them: WindowRegistry).
    closew->setShortcuts({QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_W),
                          QKeySequence(Qt::CTRL | Qt::Key_F4)});
    connect(closew, &QAction::triggered, this, &TfrmMain::NCLOSEACTIVEWINDOWSClick);
    win->addSeparator();
    addTool(win, QStringLiteral("mshowstautsbar"), QStringLiteral("显示/隐藏状态栏"), &TfrmMain::mshowstautsbarClick);
    // The open child windows are listed below the items: each showing
    // replaces every entry after this separator.
    QAction* listStart = win->addSeparator();
    connect(win, &QMenu::aboutToShow, this, [this, win, listStart] {
        // A copy of the menu's list, so its indexes hold while entries are taken out of the menu
        // itself.
        const QList<QAction*> all = win->actions();
        // The separator has index 5. At the first opening the list ends there and nothing is
        // removed; if two windows were listed, the next opening removes 6 and 7.
        for (qsizetype i = all.indexOf(listStart) + 1; i < all.size(); ++i) {
            win->removeAction(all[i]);
            // removeAction() does not delete, and the menu stays the owner of what addAction()
            // made. Without this every opening would leave its old entries in memory until the
            // menu goes.
            all[i]->deleteLater();
        }
        for (QMdiSubWindow* sw : m_mdi->subWindowList()) {
            QAction* a = win->addAction(sw->windowTitle());
            a->setCheckable(true);
            a->setChecked(sw == m_mdi->activeSubWindow());
            // Becomes null when the child window is destroyed, so an entry chosen after that does
            // nothing instead of using a dead pointer.
            QPointer<QMdiSubWindow> p(sw);
            connect(a, &QAction::triggered, this, [this, p] {
                if (p)
                    m_mdi->setActiveSubWindow(p);
            });
        }
    });
}

void TfrmMain::buildHelpMenu(QMenu* help)
{
    addTool(help, QStringLiteral("nhelpfile"), QStringLiteral("帮助文档"), &TfrmMain::nhelpfileClick);
    addDispatchAction(help, QStringLiteral("nabout"));
    help->addSeparator();
    addTool(help, QStringLiteral("ncalc"), QStringLiteral("计算器"), &TfrmMain::ncalcClick);
    help->addSeparator();
    // The program never downloads and runs code of its own accord.
    QAction* update = help->addAction(QStringLiteral("在线升级"));
    update->setObjectName(QStringLiteral("NUPDATE"));
    update->setEnabled(false);
    update->setToolTip(QStringLiteral("本程序不提供在线升级，请向经销商索取新版本。"));
    update->setStatusTip(update->toolTip());
    m_actions.insert(update->objectName(), update);
}

int TfrmMain::activePage() const
{
    return APC->currentIndex();
}

void TfrmMain::agbClick(int page)
{
    pMain->setVisible(true);
    pMain->raise();
    APC->setCurrentIndex(page);
    // If the panel was already visible, setVisible(true) changes nothing and the event filter is
    // not called. If it was hidden, the filter ran while the old page was still current. Either
    // way the new page has to be marked here.
    markPageShown();
}

// Goes by isHidden(), the panel's own state, because isVisible() is also false while the main
// window is not on screen. Without a hovered button the bold falls to the page shown, or to no
// button while the panel is hidden.
void TfrmMain::markPageShown(QToolButton* hovered)
{
    // The pressed and the bold button name the page on show (none while a
    // child window is seen); the mouse over another button makes that one
    // bold only while it is there.
    QToolButton* shown = pMain->isHidden() ? nullptr : m_agb[APC->currentIndex()];
    if (shown) {
        shown->setChecked(true);
    } else if (QAbstractButton* b = m_navGroup->checkedButton()) {
        // An exclusive group does not let its pressed button be released, so the rule is lifted
        // for this one change and then restored.
        m_navGroup->setExclusive(false);
        b->setChecked(false);
        m_navGroup->setExclusive(true);
    }
    QToolButton* bold = hovered ? hovered : shown;
    for (QToolButton* b : m_agb) {
        if (!b)
            continue;
        QFont f = b->font();
        f.setBold(b == bold);
        b->setFont(f);
    }
}

QToolButton* TfrmMain::navButton(int page) const
{
    // Pages run from 0 to 4; any other number gives null, which the caller has to expect.
    return page >= 0 && page < 5 ? m_agb[page] : nullptr;
}

QList<QMdiSubWindow*> TfrmMain::childWindows() const
{
    // Creation order stays the same when another window is activated, unlike the stacking or
    // activation order.
    return m_mdi->subWindowList(QMdiArea::CreationOrder);
}

QWidget* TfrmMain::OpenMDIChild(const QString& windowClass)
{
    // The dispatch rows name their windows by the key they are registered under.
    return OpenWindow(windowClass);
}

void TfrmMain::dispatch(const QString& control)
{
    // The permission test, the log and the window's own start read the database.
    RunHandler(this, [&] {
        const DispatchRow* row = dispatchRow(control);
        if (!row)
            return;
        // Such a row returns before its own permission and log text are looked at; those of the
        // target count. The rows must not point back at each other, since each step calls
        // dispatch() again.
        if (!row->clicks.isEmpty()) {
            // "系统参数设置" runs the button "软件系统参数设置" with its own test and log
            dispatch(row->clicks);
            return;
        }
        // Tested before anything is built, so a refused user causes neither a window nor a log
        // entry.
        if (!gate(*row))
            return;
        if (row->modal) {
            const WindowFactory make = WindowFactoryFor(row->windowClass);
            if (!make)
                return;
            // Busy while the dialog reads what it shows; it waits for the
            // clerk under the ordinary pointer.
            std::optional<BusyPointer> busy(std::in_place);
            QWidget* w = make(this, WindowArgs());
            // Ends the busy pointer before exec(); a plain local object would hold it until the
            // dialog had closed.
            busy.reset();
            // The cast gives null both for a null pointer and for a widget that is not a dialog,
            // and nothing is then run. The delete below accepts null as well.
            if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->exec();
            delete w;
            // Written after the dialog has closed, whatever its result was. The panel stays as it
            // is, since no child window was added behind it.
            log(*row);
            return;
        }
        // A window's opening reads its lists and often runs its first search.
        const BusyPointer busy;
        // When no window comes back, there is no log entry and the panel stays up.
        if (!OpenMDIChild(row->windowClass))
            return;
        log(*row);
        // The panel lies over the MDI area and would cover the window just opened. Hiding it also
        // releases the page button, through eventFilter().
        pMain->setVisible(false);
    });
}

bool TfrmMain::gate(const DispatchRow& row)
{
    // A negative number marks a row that needs no permission, so HasPermission() is not asked at
    // all.
    if (row.permission < 0 || HasPermission(row.permission))
        return true;
    MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    return false;
}

void TfrmMain::log(const DispatchRow& row)
{
    // A row without a log text opens its window without leaving an entry.
    if (!row.logText.isEmpty())
        AddOperationLog(row.logModule(), row.logText, QString());
}

int TfrmMain::threshold(bool* ok) const
{
    // The highest count of marked windows at which no business window is taken to be open. It is
    // kept as text: when that is empty or not a number, toInt() sets ok to false and the callers
    // leave panel and menu items alone.
    return SysParas.SHOWFUNCTION.trimmed().toInt(ok);
}

void TfrmMain::AutoShowTimerTimer()
{
    bool ok = false;
    const int s = threshold(&ok);
    if (!ok)
        return;
    const int c = CountOpenWindows();
    // With a threshold of 2, two marked windows bring up the panel and hide the page items; a
    // third window shows the items.
    const bool none = c <= s;
    // The panel is shown here but not hidden, so a page the user has called up over an open window
    // is not taken away by the next tick.
    if (none)
        pMain->setVisible(true);
    for (QAction* a : {NPN, NPRE, NNEX})
        a->setVisible(!none);
}

// With a threshold of 2, three marked windows mean one business window, and each step swaps it
// with the panel. From four on, a step first uncovers the child windows and later steps move
// between them. At two or fewer the panel is simply brought back.
void TfrmMain::stepPage(bool forward)
{
    bool ok = false;
    const int s = threshold(&ok);
    if (!ok)
        return;
    const int c = CountOpenWindows();
    if (c == s + 1) {
        // one business window: toggle between it and the navigation panel
        pMain->setVisible(!pMain->isVisible());
    } else if (c > s + 1) {
        // Changing the active window behind a visible panel would not be seen, so this step only
        // takes the panel away.
        if (pMain->isVisible())
            pMain->setVisible(false);
        else if (forward)
            m_mdi->activateNextSubWindow();
        else
            m_mdi->activatePreviousSubWindow();
    } else if (!pMain->isVisible()) {
        pMain->setVisible(true);
    }
}

void TfrmMain::NPREClick()
{
    stepPage(false);
}

void TfrmMain::NNEXClick()
{
    stepPage(true);
}

void TfrmMain::NCLOSEACTIVEWINDOWSClick()
{
    // There can be open child windows with none of them active; the first in creation order is
    // closed then. close() only asks, so a window may refuse and stay.
    if (QMdiSubWindow* sw = m_mdi->activeSubWindow())
        sw->close();
    else if (!m_mdi->subWindowList().isEmpty())
        m_mdi->subWindowList().first()->close();
}

void TfrmMain::nhideshowClick()
{
    bool ok = false;
    const int s = threshold(&ok);
    if (!ok)
        return;
    // At the threshold itself no business window is open, and hiding the panel would uncover an
    // empty area, so the key does nothing.
    if (CountOpenWindows() != s)
        pMain->setVisible(!pMain->isVisible());
}

QString TfrmMain::announcementTitle(int page) const
{
    // The page indexes the array directly and must lie between 0 and 4.
    return m_titles[page]->text();
}

QString TfrmMain::announcementText(int page) const
{
    return m_contents[page]->text();
}

void TfrmMain::showAnnouncement(int page, bool byTimer)
{
    // Cleared before the query, so after a failure the strip is empty instead of showing an old
    // announcement as if it were the current one.
    m_titles[page]->clear();
    m_contents[page]->clear();
    AnnouncementStep step;
    // The work starts from the tag this page has reached. A user id that is not a number becomes 0
    // in toLongLong().
    const auto work = [&] { step = ShowNextAnnouncement(SysParas.UserID.toLongLong(), m_newTag[page]); };
    // The timer's failure is said once; a click says it every time.
    if (!(byTimer ? m_announcementWork.run(this, work) : RunHandler(this, work)))
        return;
    // Moved on only after success, so the next try after a failure repeats the same step.
    m_newTag[page] = step.tag;
    m_titles[page]->setText(step.caption);
    m_contents[page]->setText(step.content);
    m_contents[page]->setToolTip(step.content);
    m_none[page]->setVisible(step.caption.isEmpty() && step.content.isEmpty());
}

void TfrmMain::newClick(int page)
{
    // Dropping the tag reached makes the step start from 0 again, where nextClick() goes on from
    // the last one.
    m_newTag[page] = 0;
    showAnnouncement(page);
}

void TfrmMain::nextClick(int page)
{
    showAnnouncement(page);
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events also come when the window is restored or shown again; the flag lets FormShow run
    // for the first one only.
    if (!m_shown) {
        m_shown = true;
        // Let the window appear first; the login is modal over it.
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

// Sets the titles of all pages, not just the one on show, to a quarter of the width: 920 gives
// 230. Widening a narrow window brings another resize event, in which the width is 920 and the
// test fails, so it does not go on.
void TfrmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    for (QLabel* t : m_titles) {
        if (t)
            t->setFixedWidth(titleWidth(width()));
    }
    // A maximised frame takes the screen as it is: resizing it would end the
    // maximised state on a narrow screen.
    if (width() < 920 && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(920, height());
}

bool TfrmMain::eventFilter(QObject* o, QEvent* e)
{
    // The navigation button under the mouse is bold, the others normal;
    // when the mouse leaves, the bold goes back to the page shown.
    if (e->type() == QEvent::Enter) {
        // The logo and the pictures are watched too, but entering them matches no button here and
        // changes nothing.
        for (QToolButton* b : m_agb) {
            if (b == o)
                markPageShown(b);
        }
    } else if (e->type() == QEvent::Leave) {
        markPageShown();
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        // In page order, so a double click on AP[2] is about 12.PNG. The logo has its own name and
        // no place in this table.
        static const char* names[5] = {"10.PNG", "11.PNG", "12.PNG", "13.PNG", "14.PNG"};
        if (o == ilogo)
            RunHandler(this, [this] { pictureDblClick(ilogo, QStringLiteral("mainlogo.PNG")); });
        for (int i = 0; i < 5; ++i) {
            if (o == AP[i])
                RunHandler(this, [this, i] { pictureDblClick(AP[i], QString::fromLatin1(names[i])); });
        }
    }
    // ShowToParent and HideToParent tell of a change to the panel itself even while the main
    // window is not on screen, when plain Show and Hide do not come.
    if (o == pMain
        && (e->type() == QEvent::Show || e->type() == QEvent::Hide || e->type() == QEvent::HideToParent
            || e->type() == QEvent::ShowToParent))
        markPageShown();
    // The events are only watched: they go on to the base class, so buttons and labels still get
    // their own clicks and hover.
    return QMainWindow::eventFilter(o, e);
}
