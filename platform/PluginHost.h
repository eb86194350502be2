#pragma once
// Plug-ins: shared libraries under plugins/ of the application home that add
// a window of their own to the menu "插件". A plug-in is trusted code running
// inside the program; it is handed what it needs to reach the same database
// (a SQLite file or a postgresql:// address without any password), never a
// secret.
//
// The C interface a plug-in exports (texts zero-terminated UTF-16):
//   extern "C" const char16_t* GetCaption(void* window);
//       the caption of its menu item; the program copies it at once.
//   extern "C" int ShowDLLForm(void* window, const char16_t* caption,
//                              const char16_t* database);
//       shows its window (`window` is the main window, a QWidget*);
//       0 when it did, anything else when it failed.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;
class QWidget;

// The library files under `folder`: names ending in the platform's library
// suffix (letter case ignored), names starting with "." skipped (files and
// folders), links and entries writable by group or others skipped; a folder's files (by name) before those of its
// sub-folders, depth first.
QStringList FindPluginFiles(const QString& folder);

// The database location as a plug-in gets it: a postgresql:// address loses
// any password it might carry; a file path stays as it is.
QString PluginDatabaseLocation(const QString& connection);

// Empty when `path` is a complete shared library for this machine, as far as
// its ELF headers tell: the right class, byte order and processor, and the
// header tables and every loaded segment within the file. Otherwise why not.
// A library cut short would load and then fault when the program touches a
// page beyond its end.
QString SharedLibraryProblem(const QString& path);

class PluginHost {
public:
    PluginHost();
    ~PluginHost(); // the libraries stay loaded until the program ends
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads the libraries of FindPluginFiles(folder), asking each for its
    // caption with `window`. A file that is not a complete library for this
    // machine (SharedLibraryProblem) is not loaded; one that does not load or
    // has no caption is unloaded. Each is noted in `problems` by its path,
    // and the next file is still loaded. Returns the number loaded.
    int LoadPlugins(const QString& folder, QWidget* window, QStringList* problems = nullptr);

    int count() const { return int(m_loaded.size()); }
    QString caption(int i) const;
    QString file(int i) const;

    // Calls the plug-in's ShowDLLForm; false when it is missing or failed.
    bool show(int i, QWidget* window, const QString& databaseLocation) const;

private:
    struct Loaded;
    std::vector<std::unique_ptr<Loaded>> m_loaded;
};
