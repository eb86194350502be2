#pragma once
// Qt's own dialogs (file chooser, colour and print dialogs, standard buttons)
// speak Chinese: the zh_CN translations that Debian ships with Qt are loaded
// once into the application.

class QCoreApplication;

// Installs Qt's zh_CN translator on `app`; false when the translation files
// are missing (the dialogs then stay in English, nothing else changes).
bool InstallQtChinese(QCoreApplication& app);
