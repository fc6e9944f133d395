#pragma once

#include "BVQuitWatch.h"

#include <QApplication>
#include <QPointer>

#include <set>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The Qt application of the shell: start-up, the menu commands, "zyl4://" links, removable
// volumes, the event loop and the shut-down sequence.
class BrevloApplication : public QApplication {
    Q_OBJECT
public:
    BrevloApplication(int& argc, char** argv);
    ~BrevloApplication() override;

    // Start-up: the settings document (crash counter raised and saved), the home document and
    // its window, or the first-run wizard; volume watching.
    void startUp();
    // The shut-down sequence: closes the windows, ends the web transfers and tells the background
    // threads to stop, saves the documents the main thread holds, waits for the threads (polled,
    // the loop keeps running), saves and closes what is left and quits.
    void terminate();
    bool isTerminating() const { return _terminating; }

    // As the sequence begins: web transfers end, the background threads are told to stop, and
    // the documents the main thread holds are saved without waiting for those threads.
    void saveWhileWorkersStop();
    // Every second while background threads still run.
    void performTerminateLoop();
    void performTerminate();
    // Stops listening for later starts (the quit has begun).
    void releaseInstanceName();

    // --- Menu commands ---
    void newWindowCommand();
    void findLogFile();
    void findDataStore();
    void onlineHelp();
    void onlineUsersGuide();
    void onlineExpressionsGuide();
    // The burger menu's companion and sync entries, sent to the active window's root.
    void sendrel();
    void syncWithQuenlor();
    // The preferences dialog over the active root; the sync timer follows its frequency.
    void preferencesPanel();
    // The active window's panes: only the top or the bottom chart view, an explorer on or off,
    // everything shown again.
    void fullScreenTop();
    void fullScreenBottom();
    void toggleLeftHandExplorer();
    void toggleRightHandExplorer();
    void restoreLayout();
    // A new athlete in the active window's store, selected in its explorer.
    void newAthlete();
    void aboutPanel();

    // The files handed to the application by one start, taken together: one import page over the
    // window in front, which comes to the front; what no import reads is told in its outcome.
    void openFiles(std::vector<std::string> const& paths);

    // --- Links of the application's own scheme ---
    // A "zyl4://" link: after the user confirms, the chart it names is fetched and imported.
    void getUrl(std::string const& url);
    // The path at which the running instance listens for links of later starts, in a folder of
    // this user's alone (BVInstanceFolder); empty when there is none.
    static QString instanceServerName();
    // Hands the links and files to a running instance; true when one took them (the later start
    // then ends).
    static bool passToRunningInstance(QStringList const& links, QStringList const& files = {});
    // Listens for the requests of later starts; false when a running instance holds the name.
    // A request is the lines of one start up to an empty line, its end mark; one without it is
    // taken when its start disconnects, or a few seconds after its last line.
    bool listenForLinks();
    // How long a request waits for its next line or end mark (tests wait longer or shorter).
    static constexpr int defaultRequestWaitMilliseconds = 3000;
    void setRequestWaitMilliseconds(int milliseconds) { _requestWaitMilliseconds = milliseconds; }

    // Removable volumes: compares the mounts with the last look and tells the core.
    void checkVolumes();

signals:
    // The quit has begun and kept the person's unsaved edits; nothing has waited yet.
    void quitBegun();
    // The sequence has ended; the event loop quits next.
    void terminated();

public:
    // SIGTERM, SIGINT, SIGHUP and SIGQUIT become an ordinary quit request (main thread). When
    // that quit has not ended within the bound (seconds from the signal, saves under way aside),
    // or its saves within theirs, the program ends anyway; a second signal ends it at once
    // (BVQuitWatch).
    void watchQuitSignals(int boundSeconds, int saveBoundSeconds = BVQuitWatch::defaultSaveBoundSeconds);

private:
    void showHomeDocument();
    void acceptLinkConnection();
    // One line of a later start: a link, or a file as a "file:" address, which joins the links or
    // the files of its start.
    void takeInstanceRequest(QByteArray const& line, std::vector<QByteArray>& links, std::vector<std::string>& files);
    // Brings the window in front to the front, also out of the dock; a dialog that shows stays
    // over it.
    static void bringMainWindowToFront();
    static QByteArray fileRequest(QString const& path);
    // Connects to the running instance of this user: the socket at the name must be the user's
    // own and so must the process that answers. False otherwise, and nothing was sent.
    static bool connectToOwnInstance(QLocalSocket& socket);

    bool _terminating = false;
    // The person's unsaved edits were kept for the next start as the quit began.
    bool _editsKept = false;
    bool _watchingVolumes = false;
    std::set<std::string> _volumes;
    QTimer* _volumeTimer = nullptr;
    QLocalServer* _linkServer = nullptr;
    int _requestWaitMilliseconds = defaultRequestWaitMilliseconds;
};
