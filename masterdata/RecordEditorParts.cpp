/*
 * Builds the memo page and the save and exit buttons for the dialogs that share them. Each widget
 * has a Qt parent that deletes it, so callers use the pointers without owning them, and they
 * connect the buttons themselves.
 */
#include "RecordEditorParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

QPlainTextEdit* AddMemoPage(QTabWidget* pages)
{
    auto* memoPage = new QWidget(pages);
    auto* memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(new QLabel(QStringLiteral("注释 (回车:Ctrl+Enter)"), memoPage));
    auto* memo = new QPlainTextEdit(memoPage);
    memo->setObjectName(QStringLiteral("fmemo"));
    // Tab types a tab character into the memo instead of moving the focus on.
    memo->setTabChangesFocus(false);
    memoLayout->addWidget(memo, 1);
    pages->addTab(memoPage, QStringLiteral("  注    释  "));
    return memo;
}

void AddSaveExitButtons(QWidget* dialog, QBoxLayout* row, QPushButton** save, QPushButton** exit)
{
    *save = new QPushButton(QStringLiteral("保存"), dialog);
    (*save)->setObjectName(QStringLiteral("btnSave"));
    (*save)->setAutoDefault(false);
    *exit = new QPushButton(QStringLiteral("退出"), dialog);
    (*exit)->setObjectName(QStringLiteral("btnExit"));
    (*exit)->setAutoDefault(false);
    row->addWidget(*save);
    row->addWidget(*exit);
}
