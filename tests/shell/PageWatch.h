#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// What a modal window showed: its title and the texts of its page, or of its message box.
struct ShownPage {
    std::string title;
    std::string instructions;
    std::vector<std::string> texts;
    bool otherDialogShowing = false;
    bool windowMinimized = false;
};

// The modal window as the user sees it now.
ShownPage shownPage(QWidget* modal);
// "title": text | text ..., for a failure's message.
std::string describePage(ShownPage const& shown);
// Ends the window's modal loop as the frame's own end does, with no answer: the caller of the
// loop sees an empty result.
void endModalWindow(QWidget* modal);

// Watches for modal dialog pages from the event loop, as the user sees them: each is noted and
// then answered (Import with the first athlete, or the frame's own cancel when it has no page).
// A page still open a while after its answer fails the test with what it showed and is ended,
// so the test's own bounded waits below its loop come round again.
class PageWatch {
public:
    PageWatch();
    ~PageWatch();

    PageWatch(PageWatch const&) = delete;
    PageWatch& operator=(PageWatch const&) = delete;

    std::vector<ShownPage> pages;
    // While it says so, the page that shows is left open.
    std::function<bool(ShownPage const&)> holdWhile;
    // How long an answered page may stay open.
    static constexpr int answeredBoundMilliseconds = 30000;
    int answeredBound = answeredBoundMilliseconds;

private:
    void look();
    static void answerPage(QWidget* modal);

    struct Seen {
        QPointer<QWidget> window;
        std::size_t page = 0;
        bool answered = false;
        bool ended = false;
        QElapsedTimer sinceAnswer;
    };
    // Windows by QPointer: a window deleted and another made at its address is a new page.
    Seen* seen(QWidget* modal);

    QTimer _timer;
    std::vector<Seen> _seen;
};

// After a test has answered the modal window: a window still up after the bound fails the test
// with what it showed and is ended.
void expectAnsweredWindowEnds(QWidget* modal, int boundMilliseconds = PageWatch::answeredBoundMilliseconds);

// Every shell test: a modal window that stays up longer than the bound fails the running test
// with what it showed, and is ended; a loop that nothing ends would otherwise hold the whole
// suite until its time limit, telling nothing.
class ModalLoopGuard {
public:
    explicit ModalLoopGuard(int boundMilliseconds);

    ModalLoopGuard(ModalLoopGuard const&) = delete;
    ModalLoopGuard& operator=(ModalLoopGuard const&) = delete;

    // What the guard ended so far, each as describePage gave it.
    std::vector<std::string> const& ended() const { return _ended; }

private:
    void look();

    int _bound;
    QTimer _timer;
    QPointer<QWidget> _showing;
    QElapsedTimer _since;
    std::vector<std::string> _ended;
};
