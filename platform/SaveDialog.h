#pragma once
// The save dialog of the exports: Qt's own file chooser (in Chinese once the
// translations are loaded), which never asks about an existing file itself:
// the caller asks its own question, once.

#include <QString>

class QWidget;

// Asks for a file to write, starting in `folder` with `proposedName` filled
// in. Returns the chosen path, empty when the user cancelled.
QString AskSaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& proposedName,
                        const QString& filter);
