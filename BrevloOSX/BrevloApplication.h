#pragma once

#include <QApplication>
#include <QPointer>

class QWidget;

// The Qt application of the shell: start-up, the event loop and the shut-down sequence.
class BrevloApplication : public QApplication {
    Q_OBJECT
public:
    BrevloApplication(int& argc, char** argv);
    ~BrevloApplication() override;

    // Start-up: opens what exists of the documents and shows the first window.
    void startUp();
    // The shut-down sequence: closes the windows, waits for the background threads (polled, the
    // loop keeps running), closes the documents and quits.
    void terminate();
    bool isTerminating() const { return _terminating; }

    // Every second while background threads still run.
    void performTerminateLoop();
    void performTerminate();

signals:
    // The sequence has ended; the event loop quits next.
    void terminated();

public:
    // SIGTERM and SIGINT become an ordinary quit request (main thread).
    void watchQuitSignals();

private:
    bool _terminating = false;
    QPointer<QWidget> _window;
};
