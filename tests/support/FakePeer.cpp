/*
 * Makes the fake peers creatable by class name and carries the machinery they share: call records
 * and a queue of work for the main thread. A static entry ties each name to a factory. Work enters
 * the queue from any thread through a peer and runs, first in first out, when a test calls pump.
 * Each piece is tied to its peer's life flag, so nothing runs for a peer that has been destroyed.
 */
#include "FakePeers.h" // every fake, for the registrations

#include "runtime/VXClass.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

// Guards gQueue, which is shared by all peers; hold it for each access but never while queued work
// runs.
std::mutex gQueueMutex;
std::deque<std::function<void()>> gQueue;

// Supplies the factory for one peer type, so a single template serves every name. Several names
// may share a type, and each call of make returns a new object that its receiver must own.
template <class Peer>
struct Registration {
    explicit Registration(char const* name) : entry(name, &make) {}
    static VXObject* make()
    {
        return new Peer;
    }
    VXClass entry;
};

// Derives from VXObject alone, so a cast to a peer type fails; it stands for a class name that
// yields the wrong kind of object.
struct NotAPeer : VXObject {
};

VXObject* makeNotAPeer()
{
    return new NotAPeer;
}

Registration<FakeCustomPeer> regCustom("BVNativeCustomWidget");
Registration<FakeCustomPeer> regScroll("BVNativeCustomScrollWidget");
Registration<FakeCustomPeer> regBusy("BVNativeBusyWidget");
Registration<FakeImagePeer> regImage("BVNativeImageWidget");
Registration<FakeColorPickerPeer> regPicker("BVNativeColorPickerWidget");
Registration<FakeSliderPeer> regSlider("BVNativeSliderWidget");
Registration<FakeConsolePeer> regConsole("BVNativeConsoleWidget");
Registration<FakeProgressPeer> regProgress("BVNativeProgressWidget");
Registration<FakeWebPeer> regWeb("BVNativeWebWidget");
Registration<FakeGridPeer> regGrid("BVNativeGridWidget");
Registration<FakeMenubarPeer> regMenubar("BVNativeMenubarWidget");
Registration<FakeButtonPeer> regButton("BVNativeButtonWidget");
Registration<FakeTextEditPeer> regTextEdit("BVNativeTextEditWidget");
Registration<FakeRefusingPeer> regRefusing("FakeRefusingPeer");
Registration<FakeStandardHeightPeer> regSegmented("BVNativeSegmentedWidget");
Registration<FakeFixedHeightPeer> regStaticText("BVNativeStaticTextFieldWidget");
Registration<FakeTextFieldPeer> regTextField("BVNativeTextFieldWidget");
Registration<FakeTextFieldPeer> regSecureText("BVNativeSecureTextWidget");
Registration<FakeTokenFieldPeer> regTokenField("BVNativeTokenFieldWidget");
Registration<FakePullDownPeer> regPullDown("BVNativePullDownWidget");
Registration<FakeComboPeer> regCombo("BVNativeComboWidget");
Registration<FakeDateTimePeer> regDateTime("BVNativeDateTimeWidget");
Registration<FakeDialogPeer> regModal("BVNativeModalDialogWidget");
Registration<FakeModelessDialogPeer> regModeless("BVNativeModelessDialogWidget");
Registration<FakePopupMenuPeer> regPopupMenu("BVNativePopupMenu");
VXClass regNotAPeer("FakeNotAPeer", &makeNotAPeer);

} // namespace

FakePeerState::~FakePeerState() = default;

int FakePeerState::countCalls(std::string const& prefix) const
{
    // rfind with position 0 compares only at the start of the line, so "setVisible" counts both
    // "setVisible 0" and "setVisible 1".
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&prefix](std::string const& c) { return c.rfind(prefix, 0) == 0; }));
}

// Empties the logs and counters but keeps control state such as frame, visibility, title and
// children, so a test can measure from the present point on.
void FakePeerState::clearRecords()
{
    calls.clear();
    invalidated.clear();
    beginLayouts = endLayouts = updates = colorUpdates = 0;
    clipboardImages.clear();
    clipboardTexts = 0;
    imageRequests.clear();
}

void FakePeerState::queue(std::function<void()> work)
{
    // A weak reference, so that waiting work does not keep the flag of a destroyed peer alive.
    std::weak_ptr<bool> alive = _alive;
    std::lock_guard<std::mutex> guard(gQueueMutex);
    gQueue.push_back([alive, work] {
        std::shared_ptr<bool> token = alive.lock();
        if (token && *token)
            work();
    });
}

FakePeerState* fakePeer(VXWidgetBase const* widget)
{
    // The qualified call picks the base version of nativeWidget even if a subclass overrides it.
    // The cast gives null for a peer that is not a fake.
    return widget ? dynamic_cast<FakePeerState*>(widget->VXWidgetBase::nativeWidget()) : nullptr;
}

size_t FakePeers::pump()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(gQueueMutex);
            if (gQueue.empty())
                return ran;
            // Taken out under the lock and run after its release: work may call queue itself, and
            // locking the same std::mutex again on this thread would be undefined.
            work = std::move(gQueue.front());
            gQueue.pop_front();
        }
        work();
        ++ran;
    }
}

size_t FakePeers::queued()
{
    std::lock_guard<std::mutex> guard(gQueueMutex);
    return gQueue.size();
}
