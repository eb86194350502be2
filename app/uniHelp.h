#pragma once
// "帮助文档": our help page shown inside the program, so it never depends on
// a program of the desktop. Links within the help folder are followed;
// any other link is named below the page and never opened.

#include <QUrl>
#include <QWidget>

class QLabel;
class QTextBrowser;

class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    // `page`: the help file to show first.
    explicit TfrmHelp(const QString& page, QWidget* parent = nullptr);

    QTextBrowser* browser;
    QLabel* lnote; // the address of a link that is not followed

private:
    void linkClicked(const QUrl& link);

    QUrl m_home; // the help folder: the links followed lie below it
};
