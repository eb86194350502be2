/*
 * Shows the help pages in a text browser that follows no link by itself: each click comes to
 * linkClicked(), which resolves the address and either loads it, scrolls to it or names it in the
 * note below.
 */
#include "uniHelp.h"

#include "HandlerGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(const QString& page, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("帮助文档"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // The browser itself opens nothing: each link is looked at first.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    lnote = new QLabel(this);
    lnote->setObjectName(QStringLiteral("lnote"));
    lnote->setTextFormat(Qt::PlainText);
    lnote->setWordWrap(true);
    lnote->hide();
    layout->addWidget(browser, 1);
    layout->addWidget(lnote);
    const QUrl first = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    m_home = QUrl::fromLocalFile(QFileInfo(page).absolutePath() + QLatin1Char('/'));
    browser->setSource(first);
    connect(browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { RunHandler(this, [&] { linkClicked(link); }); });
}

void TfrmHelp::linkClicked(const QUrl& link)
{
    const QUrl target = browser->source().resolved(link);
    // cleanPath() folds ".." steps before the comparison, so a link cannot climb out of the
    // folder. It also drops the closing slash of m_home, so one is put back: without it
    // "/x/help2/a.html" would pass as lying below "/x/help".
    const bool inHelp = target.isLocalFile()
                        && QDir::cleanPath(target.toLocalFile()).startsWith(QDir::cleanPath(m_home.toLocalFile()) + u'/')
                        && QFileInfo(target.toLocalFile()).isFile();
    if (!inHelp) {
        lnote->setText(QStringLiteral("帮助文档以外的链接不在本程序中打开：") + link.toDisplayString());
        lnote->show();
        return;
    }
    lnote->hide();
    // With the fragments removed both addresses are equal when the link points into the page on
    // show, which then needs no reloading.
    if (target.adjusted(QUrl::RemoveFragment) == browser->source().adjusted(QUrl::RemoveFragment))
        browser->scrollToAnchor(target.fragment());
    else
        browser->setSource(target);
}
