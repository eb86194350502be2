#pragma once
// One running instance per user and installation. The first instance holds
// a lock file and listens on a local endpoint in the user's runtime folder;
// a later start asks it, over that endpoint, to raise its window and then
// ends. Only a short fixed request from the same user is obeyed; anything
// else that reaches the endpoint is dropped.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalSocket;
class QWidget;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,      // this process runs and answers later starts
        HandedOver, // the running instance raises its window; end this process
        GaveUp,     // another instance holds the claim but never answered; end this process
    };

    // `key` names the installation (the application home): instances of one
    // user with the same key share one endpoint.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the instance, or hands over to the one that runs. Waits at most
    // `waitMs` for a running instance to answer (it may be starting or ending
    // at that moment); when the claim comes free meanwhile, this one takes it.
    Outcome CheckSingleInstance(int waitMs = 5000);

    // Where the endpoint and the lock live for a key (tests reach them).
    static QString endpointName(const QString& key);
    static QString lockFilePath(const QString& key);

    // The fixed request and answer of the endpoint.
    static QByteArray request();
    static QByteArray answer();

signals:
    // A later start asked this instance to show itself.
    void raiseRequested();

private:
    bool listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// Restores a minimised window, or brings it to the front.
void RaiseWindow(QWidget* window);
