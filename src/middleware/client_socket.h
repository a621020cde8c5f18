#pragma once
#include <QObject>
#include <QString>
#include <memory>

struct RequestReply; // defined by the implementation

// The connection to the middleware server. Setting Active starts connecting
// and returns at once; the log-in verdict (OnLoginAttempt) is emitted before
// Active() reports the connection open.
class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject *parent = nullptr);
    ~ClientSocket() override;

    void SetAddress(const QString &address);
    void SetPort(quint16 port);
    void SetUserName(const QString &userName);
    void SetPassword(const QString &password);
    void SetApplicationName(const QString &name);
    void SetApplicationVersion(const QString &version);
    QString Address() const;
    quint16 Port() const;
    QString ApplicationName() const;
    QString ApplicationVersion() const;

    void SetActive(bool active); // true: start connecting; false: close (no effect when closed)
    bool Active() const;         // open and logged in

signals:
    void OnLoginAttempt(bool verdict);
    void OnCodedMessage(int id, const QString &text);

    // The request path used by ClientDataSet (implementation detail of the
    // middleware folder; other code goes through ClientDataSet).
public:
    struct Impl;
    Impl *impl() const { return d.get(); }
private:
    std::unique_ptr<Impl> d;
};
