#pragma once
// Print templates kept whole in the database (cq_doc_template) and staged as
// files under template/ while in use: the record operations of the print
// chooser and its record dialog, and the staging functions every printing
// path goes through.
//
// Names are compared without letter case everywhere (the staging finds a
// template that way, so two names that differ only in case would be one
// template to it). A name becomes a file name, so only plain names pass.
// Staging never loses a file: the new content is written beside the target
// and renamed over it only once complete; every function says whether it
// succeeded.

#include <QByteArray>
#include <QList>
#include <QString>

struct TemplateRow {
    qint64 itemId = 0;
    int gongneng = 0; // print function id
    QString fileName; // the template's name
    QString description;
};

namespace templates {

// A name that can be a template's file name: not empty after trimming, at
// most 100 characters, no path separator, no "..", none of \ / : * ? " < > |
// and no control character; blanks around it are not part of it.
bool IsValidTemplateName(const QString& name);

// template/<name>.grf in the application home; empty for a name that fails
// IsValidTemplateName (nothing may be staged under it).
QString WorkFile(const QString& name);

// The templates of a print function (every template for id 0), in the
// chooser's order: function, index, key.
QList<TemplateRow> LoadTemplateList(int gongneng);

// The stored content of the named template; null when there is no record or
// no content.
QByteArray TemplateContent(const QString& name);

// Is the name taken by another record (letter case ignored)? `exceptItemId`
// is the record being edited (0 for a new one).
bool TemplateNameUsed(const QString& name, qint64 exceptItemId);

// New record: returns its key. Content stays empty.
qint64 InsertTemplate(const QString& name, int gongneng, const QString& description);
void UpdateTemplate(qint64 itemId, const QString& name, int gongneng, const QString& description);
void DeleteTemplate(qint64 itemId);
QString TemplateDescription(qint64 itemId);

} // namespace templates

// Writes the named template's content to `path`. False, with the file left
// as it was, when there is no such record, no content, an invalid name, or
// the file cannot be written.
bool TemplateToFile(const QString& name, const QString& path);

// The largest template file taken: a template with its pictures is far
// smaller; a larger file is refused by its size, unread.
constexpr qint64 kMaxTemplateBytes = 32ll << 20;

// Empty when the file at `path` is a template the report engine reads (its
// bytes then in `content`); otherwise why not: unreadable, over
// kMaxTemplateBytes, empty, or the engine's own message.
QString TemplateFileProblem(const QString& path, QByteArray* content = nullptr);

// Stores the file at `path` as the named template's content. False, with the
// stored template left as it was and `reason` saying why, when the file
// cannot be read, is empty, is not a template the report engine reads (its
// own message), or no record has that name.
bool FileToTemplate(const QString& name, const QString& path, QString* reason = nullptr);

// TemplateToFile to the template's working file (template/<name>.grf): the
// record dialog, the delivery note's direct print and the batch print each
// stage through it.
bool ExtractTemplateFile(const QString& name);
inline bool ExtractPrintTemplate(const QString& name)
{
    return ExtractTemplateFile(name);
}
inline bool LoadPrintTemplate(const QString& name)
{
    return ExtractTemplateFile(name);
}

// The record dialog's store: FileToTemplate with its arguments the other
// way round.
bool StoreTemplateFile(const QString& path, const QString& name, QString* reason = nullptr);
