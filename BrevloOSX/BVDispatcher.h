#pragma once

#include <QObject>

// Lives on the main thread; queued calls to it run there. It also notices when a modal window
// goes away, so that work held back during the modal loop is delivered.
class BVDispatcher : public QObject {
    Q_OBJECT
public:
    explicit BVDispatcher(QObject* parent = nullptr);

    // Asks for one pass over the held work from the event loop (coalesced).
    void scheduleDrain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _drainScheduled = false;
};
