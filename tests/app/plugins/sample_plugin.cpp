// A plug-in for the tests: a window listing the products of the database the
// program hands over. Built by the tests only, never installed.

#include <QDialog>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Lists products in a window of its own on data the caller points to. ShowDLLForm takes a parent
// window, a title and a database location as UTF-16, has openDatabase connect to it, and shows a
// table fed by one query; GetCaption only hands out a static string.
const char16_t kCaption[] = u"产品清单（示例插件）";

QSqlDatabase openDatabase(const QString& location)
{
    const QString name = QStringLiteral("sample-plugin");
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    if (location.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(location);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        const QUrlQuery q(url);
        if (q.hasQueryItem(QStringLiteral("host")))
            db.setHostName(q.queryItemValue(QStringLiteral("host")));
        // Drops the path's leading slash, so "/shop" becomes "shop".
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        db.open();
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(location);
    // Read-only also means a missing file makes the open fail instead of being created.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.open();
    return db;
}

} // namespace

extern "C" Q_DECL_EXPORT const char16_t* GetCaption(void*)
{
    return kCaption;
}

extern "C" Q_DECL_EXPORT int ShowDLLForm(void* window, const char16_t* caption, const char16_t* database)
{
    QSqlDatabase db = openDatabase(QString::fromUtf16(database));
    // openDatabase returns the connection even when opening failed, so failure is caught here,
    // before any window exists.
    if (!db.isOpen())
        return 1;
    auto* dlg = new QDialog(static_cast<QWidget*>(window));
    dlg->setObjectName(QStringLiteral("SamplePluginWindow"));
    // show() returns at once, so the dialog must outlive this call; closing it deletes it with its
    // model and view.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QString::fromUtf16(caption));
    auto* model = new QSqlQueryModel(dlg);
    model->setQuery(QStringLiteral("SELECT FXinghao, FGuige, FUnit FROM cqproduct ORDER BY FModelID"), db);
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("型号"));
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("规格"));
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("单位"));
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("products"));
    view->setModel(model);
    auto* l = new QVBoxLayout(dlg);
    l->addWidget(view);
    dlg->show();
    return 0;
}
