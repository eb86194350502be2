#pragma once
// One running instance per user and installation. The first instance holds
// a lock file and listens on a local endpoint in a private folder of the
// user's own (the session's runtime folder, else one we make for the user in
// the temporary folder or under the home; never one another user could have
// made). When no such folder can be had, the program runs unguarded;
// a later start asks it, over that endpoint, to raise its window and then
// ends. Only a short fixed request from the same user is obeyed; anything
// else that reaches the endpoint is dropped.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalSocket;
class QWidget;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,      // this process runs and answers later starts
        HandedOver, // the running instance raises its window; end this process
        GaveUp,     // another instance holds the claim but never answered; say so and end
        Unguarded,  // no private folder or endpoint could be set up: run without the guard
    };

    // `key` names the installation (the application home): instances of one
    // user with the same key share one endpoint.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the instance, or hands over to the one that runs. Waits at most
    // `waitMs` for a running instance to answer (it may be starting or ending
    // at that moment); when the claim comes free meanwhile, this one takes it.
    Outcome CheckSingleInstance(int waitMs = 5000);

    // Why the guard could not be set up (Unguarded), for the notice.
    QString problem() const { return m_problem; }

    // The private folder of the endpoint and the lock, empty when this user
    // has none; the endpoint and the lock of a key in it (empty without it).
    static QString runtimeFolder();
    static QString endpointName(const QString& key);
    static QString lockFilePath(const QString& key);

    // Peers served at one time; further ones are closed at once, so a flood
    // of connections cannot use up the process's files.
    static constexpr int kMaxPeers = 8;

    // The fixed request and answer of the endpoint.
    static QByteArray request();
    static QByteArray answer();

signals:
    // A later start asked this instance to show itself.
    void raiseRequested();

private:
    bool listen();
    void keepListening();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString m_key;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QTimer* m_watch = nullptr;
    int m_peers = 0;
};

// Restores a minimised window, or brings it to the front.
void RaiseWindow(QWidget* window);
