#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QTimer;

// Tells whether the online service's API host can be reached: its name is looked up now and
// then on the main thread, and the last answer is kept for any thread to read. Nothing reacts
// to a change; callers ask before they go online.
class BVHostWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int recheckMilliseconds = 30000;

    explicit BVHostWatcher(QString host, QObject* parent = nullptr);
    ~BVHostWatcher() override;

    // Starts the first look and the repeated ones (main thread).
    void start();
    // The last answer; false until a look has found the host.
    bool isReachable() const { return _reachable->load(); }
    // The answer as it stands, shared with readers that may outlive the watcher: false once it
    // has gone.
    std::shared_ptr<std::atomic<bool> const> answer() const { return _reachable; }
    // True once a look has answered.
    bool hasAnswered() const { return _answered.load(); }
    QString host() const { return _host; }

    // The host of the service's API address.
    static QString apiHost();

private:
    void lookUp();

    QString _host;
    QTimer* _timer = nullptr;
    int _pending = -1;
    std::shared_ptr<std::atomic<bool>> _reachable = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> _answered{false};
};
