#pragma once
// Named pictures kept in the database (cq_doc_photo: the company logo
// "COMLOGO.gif", the main window's "mainlogo.PNG" and "10.PNG" .. "14.PNG"),
// so that every machine shows and prints the same ones, and staged as files
// under gif/ in the application home while in use. Names are compared without
// letter case; the bytes are kept exactly as given. Windows decode and encode
// the pictures themselves (QImage / QPixmap from these bytes).

#include <QByteArray>
#include <QString>

// The stored bytes, or a null QByteArray when there is no row or no content.
QByteArray LoadPhoto(const QString& name);

// Stores the bytes under the name: the row of that name in any letter case is
// replaced, or a new row is made. False when the name is not a plain file
// name or the write failed (the caller says so).
bool SavePhoto(const QString& name, const QByteArray& bytes);

// Writes the stored picture to gif/<name> and returns that file's path; an
// empty text (and the file left alone) when there is no picture to stage.
QString StagePhoto(const QString& name);

// Stages "COMLOGO.gif", which the print templates show as LOGOIMAGE; a
// missing logo leaves any file there alone. Never reports.
void ExtractCompanyLogo();
