/*
 * Reads what a modal window shows, and answers or ends such windows from timers that fire inside
 * the modal loop itself. Each tick of the page watch takes the active modal window, records it on
 * first sight, queues its answer, and on later ticks measures how long it has stayed up since. The
 * loop guard times whatever modal window is active, answered or not. Both report through the same
 * description, taken before the window is ended, because ending it may take its texts away.
 */
#include "PageWatch.h"

#include "BVApp.h"
#include "BVDialogWindow.h"
#include "BVMainWindow.h"
#include "BVView.h"

#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

VXDialogFrameBase* frameOfWindow(QWidget* modal)
{
    for (BVView* view : modal->findChildren<BVView*>())
        if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
            return frame;
    return nullptr;
}

// The texts a person reads in the frame: static texts, then the buttons' titles in brackets.
void collectPageTexts(VXWidgetBase* widget, std::vector<std::string>& texts, int depth)
{
    // Children are reached only through custom widgets, so any other widget ends the descent; the
    // depth limit bounds the recursion.
    auto* custom = dynamic_cast<VXCustomWidget*>(widget);
    if (!custom || depth > 32)
        return;
    for (auto it = custom->beginChild(); it != custom->endChild(); ++it) {
        if (auto* text = dynamic_cast<VXStaticWidget*>(*it); text && !text->text().empty())
            texts.push_back(text->text());
        else if (auto* button = dynamic_cast<VXButtonWidget*>(*it); button && !button->text().empty())
            texts.push_back("[" + button->text() + "]");
        // A widget's own text comes before those of its children, so the list keeps the order of
        // the tree.
        collectPageTexts(*it, texts, depth + 1);
    }
}

} // namespace

ShownPage shownPage(QWidget* modal)
{
    ShownPage shown;
    if (!modal)
        return shown;
    shown.title = modal->windowTitle().toStdString();
    // Another visible dialog window counts even when it lies beneath this one, as with a page
    // opened from a page.
    for (QWidget* top : QApplication::topLevelWidgets())
        shown.otherDialogShowing = shown.otherDialogShowing ||
                                   (top != modal && qobject_cast<BVDialogWindow*>(top) && top->isVisible());
    if (BVApp* app = theApp())
        if (BVMainWindow* window = app->mainWindow())
            shown.windowMinimized = window->isMinimized();
    if (VXDialogFrameBase* frame = frameOfWindow(modal)) {
        auto* page = dynamic_cast<VXDialogPageBase*>(frame->descendantWithTag("page"));
        if (auto* text = page ? dynamic_cast<VXStaticWidget*>(page->childWithTag("instructions")) : nullptr)
            shown.instructions = text->text();
        collectPageTexts(frame, shown.texts, 0);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        shown.texts.push_back(box->text().toStdString());
        if (!box->informativeText().isEmpty())
            shown.texts.push_back(box->informativeText().toStdString());
    } else {
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                shown.texts.push_back(label->text().toStdString());
    }
    return shown;
}

std::string describePage(ShownPage const& shown)
{
    std::string text = "\"" + shown.title + "\"";
    // The first text follows a colon, later ones a bar: title Deaf with texts A and [OK] gives
    // "Deaf": A | [OK]. Without texts only the quoted title remains.
    char const* separator = ": ";
    for (std::string const& line : shown.texts) {
        text += separator + line;
        separator = " | ";
    }
    return text;
}

void endModalWindow(QWidget* modal)
{
    // A null window fails both casts and the last test, so nothing happens.
    if (auto* window = qobject_cast<BVDialogWindow*>(modal))
        window->endDialog();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else if (modal)
        modal->close();
}

// Returns at once; the check runs from a timer that outlives the call and deletes itself.
void expectAnsweredWindowEnds(QWidget* modal, int boundMilliseconds)
{
    if (!modal)
        return;
    auto* poll = new QTimer();
    QPointer<QWidget> window(modal);
    QElapsedTimer since;
    since.start();
    // The started clock is copied into the lambda, and the copy keeps the same start time.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, window, since, boundMilliseconds] {
        if (window && window->isVisible() && since.elapsed() < boundMilliseconds)
            return;
        // Stopped before the failure is reported, so one call reports at most once.
        poll->stop();
        poll->deleteLater();
        if (!window || !window->isVisible())
            return;
        ADD_FAILURE() << "the window stayed open " << boundMilliseconds
                      << " ms after it was answered, and was ended: " << describePage(shownPage(window));
        endModalWindow(window);
    });
    poll->start(20);
}

PageWatch::PageWatch()
{
    // The timer is a member, so no tick can reach a watch that has been destroyed.
    QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { look(); });
    _timer.start(20);
}

PageWatch::~PageWatch() = default;

PageWatch::Seen* PageWatch::seen(QWidget* modal)
{
    // The pointer of a deleted window reads null and so never matches a live one.
    for (Seen& entry : _seen)
        if (entry.window == modal)
            return &entry;
    return nullptr;
}

void PageWatch::look()
{
    // Only the topmost modal window is looked at. An answered page beneath it is not checked
    // meanwhile, but its clock runs on.
    auto* modal = qobject_cast<BVDialogWindow*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible())
        return;
    VXDialogFrameBase* frame = frameOfWindow(modal);
    if (!frame)
        return;
    Seen* entry = seen(modal);
    if (!entry) {
        Seen added;
        added.window = modal;
        // An index, taken before the push, stays valid when the vector grows.
        added.page = pages.size();
        _seen.push_back(added);
        pages.push_back(shownPage(modal));
        entry = &_seen.back();
    }
    if (entry->answered) {
        // A page already ended is not reported again, even if it is still up.
        if (entry->ended || entry->sinceAnswer.elapsed() < answeredBound)
            return;
        entry->ended = true;
        ADD_FAILURE() << "the page stayed open " << answeredBound
                      << " ms after it was answered, and was ended: " << describePage(shownPage(modal));
        endModalWindow(modal);
        return;
    }
    // The predicate sees the page as first recorded, not as it is now; the answer's clock starts
    // only once it lets go.
    if (holdWhile && holdWhile(pages[entry->page]))
        return;
    entry->answered = true;
    entry->sinceAnswer.start();
    // Answered from a call of its own: a loop the answer opens runs there, and this timer, which
    // Qt never fires inside its own callback, goes on watching the page that loop shows.
    QPointer<QWidget> window(modal);
    // The queued call is dropped if the timer is destroyed first, and gets null if the window is.
    QMetaObject::invokeMethod(&_timer, [window] { answerPage(window); }, Qt::QueuedConnection);
}

void PageWatch::answerPage(QWidget* modal)
{
    VXDialogFrameBase* frame = modal && modal->isVisible() ? frameOfWindow(modal) : nullptr;
    if (!frame)
        return;
    auto* page = dynamic_cast<VXDialogPageBase*>(frame->descendantWithTag("page"));
    // The name must be set before the close click that submits it.
    if (page && page->childWithTag("athlete")) {
        page->setStringValue("athlete", "Smith_John");
        frame->action("close", "clicked", "");
    } else {
        frame->action("cancel", "clicked", "");
    }
}

ModalLoopGuard::ModalLoopGuard(int boundMilliseconds) : _bound(boundMilliseconds)
{
    QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { look(); });
    _timer.start(100);
}

void ModalLoopGuard::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A gap without a modal window resets the count, so only an unbroken stay adds up.
    if (!modal || !modal->isVisible()) {
        _showing = nullptr;
        return;
    }
    // A window deleted and another made at its address is a new one: the pointer is guarded.
    if (_showing != modal) {
        // An inner window restarts the clock, and the outer one starts from zero when it is active
        // again.
        _showing = modal;
        _since.start();
        return;
    }
    // Checked every 100 ms, so a bound of 300 ends the window on the first tick at or past 300 ms
    // after it was first noticed.
    if (_since.elapsed() < _bound)
        return;
    std::string const what = describePage(shownPage(modal));
    _ended.push_back(what);
    // Forgotten here, so a window that survives its end is timed afresh and fails again after
    // another full bound.
    _showing = nullptr;
    ADD_FAILURE() << "a modal window stayed up " << _bound << " ms, and was ended: " << what;
    endModalWindow(modal);
}
