/*
 * Registers the fake peers by class name, runs their deferred work and gives behaviour to the
 * image, button, grid and menu bar fakes. Work posted by a peer waits in one locked queue until
 * pump runs it. The user operations change the fake's state first and then raise the action or
 * notification, so the widget's handlers read current values. The grid fake holds only columns, a
 * row count and a selection; cell text is obtained through inherited calls when needed.
 */
#include "FakePeers.h"

#include "RecordingDrawingContext.h"

#include "runtime/VXClass.h"
#include "widgets/VXVirtualGridWidget.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

std::mutex gQueueMutex;
// Oldest work is at the front; queue appends and pump takes from the front, which keeps the order
// of posting.
std::deque<std::function<void()>> gQueue;

// The entry is a member, so it lives as long as the static object that holds it, and make needs no
// captured state because the peer type is fixed by the template.
template <class Peer>
struct Registration {
    explicit Registration(char const* name) : entry(name, &make) {}
    static VXObject* make()
    {
        return new Peer;
    }
    VXClass entry;
};

// An object that can be created by name but has no peer interface, for the path where the created
// object has the wrong type.
struct NotAPeer : VXObject {
};

VXObject* makeNotAPeer()
{
    return new NotAPeer;
}

// The next three names share the plain custom fake, so a test cannot tell them apart by peer type.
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
VXClass regNotAPeer("FakeNotAPeer", &makeNotAPeer);

} // namespace

FakePeerState::~FakePeerState() = default;

int FakePeerState::countCalls(std::string const& prefix) const
{
    // The match is anchored at the start: "setEnabled 0" counts disabling only, "setEnabled"
    // counts both directions, and an empty prefix counts every line.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&prefix](std::string const& c) { return c.rfind(prefix, 0) == 0; }));
}

// Only what was recorded is dropped. The state a control would keep, such as frame, scroll point
// and enabled flag, stays, and so does work still waiting in the queue.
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
    // The closure holds the flag weakly and the work by value. The FakePeer destructor sets the
    // flag to false before the base releases it, so the test below fails from the start of
    // destruction.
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
    // A cross-cast: a fake inherits both its native interface and FakePeerState, and dynamic_cast
    // moves between the two. A missing widget or a peer of another kind gives null.
    return widget ? dynamic_cast<FakePeerState*>(widget->VXWidgetBase::nativeWidget()) : nullptr;
}

// Runs until the queue is empty, not just what was there at the start: if two pieces wait and the
// first queues a third, the result is 3. Work that always queues more keeps this from returning.
size_t FakePeers::pump()
{
    size_t ran = 0;
    for (;;) {
        // Declared outside the locked block so that the work outlives the guard and runs unlocked;
        // otherwise a piece that posts again would lock a mutex this thread already holds.
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(gQueueMutex);
            if (gQueue.empty())
                return ran;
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
    // A snapshot: another thread may add work as soon as the lock is released.
    return gQueue.size();
}

// --- Image ---

bool FakeImagePeer::setImageUsingResource(std::string const& name, unsigned int, unsigned int)
{
    resource = name;
    VXApp* app = theVXApp();
    return app && !app->resourcePath(name).empty();
}

// --- Button ---

void FakeButtonPeer::userClicks()
{
    // The click carries the owning widget's tag as sender; a peer without a widget does nothing.
    if (VXWidgetBase* owner = widget())
        action(owner->tag(), "clicked", "");
}

// --- Grid ---

void FakeGridPeer::setColumnWidth(std::string const& tag, float width)
{
    // Goes through all columns, so repeated tags are all resized, while the getters below answer
    // from the first match. An unknown tag is ignored.
    for (Column& c : columns) {
        if (c.tag == tag)
            c.width = width;
    }
}

float FakeGridPeer::columnWidth(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.width;
    }
    // Width 0 stands for an unknown tag, so it cannot be told from a column that is 0 wide.
    return 0;
}

ColumnType FakeGridPeer::columnType(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.type;
    }
    // An unknown tag is treated as a text column.
    return ColumnTypeText;
}

ColumnAlign FakeGridPeer::columnAlign(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.align;
    }
    return ColumnAlignLeft;
}

std::string FakeGridPeer::columnTitle(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.title;
    }
    return "";
}

std::string FakeGridPeer::columnTagForIndex(unsigned int index) const
{
    return index < columns.size() ? columns[index].tag : std::string();
}

VXColor FakeGridPeer::colour(std::string const& name) const
{
    auto it = colours.find(name);
    // A colour that was never set reads as colorClear.
    return it == colours.end() ? colorClear : it->second;
}

bool FakeGridPeer::selectRow(unsigned int row)
{
    selection.clear();
    // The largest unsigned value, written as -1, means no row: the selection is left empty. Any
    // other row is stored even when it is past the last one, and the change is reported in each
    // case.
    if (row != static_cast<unsigned int>(-1))
        selection.insert(row);
    onSelectionChanged();
    return true;
}

bool FakeGridPeer::selectRows(std::set<unsigned int> const& wanted)
{
    // Replaces the selection rather than adding to it, and reports once for the whole set.
    selection = wanted;
    onSelectionChanged();
    return true;
}

unsigned int FakeGridPeer::selectedRow() const
{
    if (selection.empty())
        return static_cast<unsigned int>(-1);
    // The set is ordered, so this is the lowest selected row: {4, 2} gives 2 when there are 5
    // rows. With 2 rows, row 2 is out of range and the answer is no row.
    unsigned int const row = *selection.begin();
    return row < rows ? row : static_cast<unsigned int>(-1);
}

bool FakeGridPeer::selectedRows(std::set<unsigned int>& out) const
{
    // Copies the selection as it stands, without the range check of selectedRow, so the two can
    // disagree after the row count shrinks.
    out = selection;
    return !selection.empty();
}

std::string FakeGridPeer::selectedTag()
{
    unsigned int const row = selectedRow();
    // The tag is the text of the cell in the column named "tag" on the lowest selected row, or
    // empty when no row is selected.
    return row == static_cast<unsigned int>(-1) ? std::string() : textForCell(row, "tag");
}

void FakeGridPeer::onSelectionChanged()
{
    // Counted before the suppression check, so it also includes changes the widget was not told
    // about.
    ++selectionReports;
    // Read before the check as well, so the text of a selected row is asked for even when the
    // action is held back.
    std::string const extra = selectedTag();
    if (!suppressSelectAction()) {
        if (VXWidgetBase* owner = widget())
            owner->action(owner->tag(), "changed", extra);
    }
}

void FakeGridPeer::userClicksCell(unsigned int row, std::string const& tag)
{
    // Row and column are stored before the action is raised so that a handler can ask which cell
    // was clicked. The row selection is not touched.
    setClicked(static_cast<int>(row), tag);
    selectedColumnTag = tag;
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "clicked", "");
}

void FakeGridPeer::userPressesDelete()
{
    std::string const extra = selectedTag();
    // The flag that silences selection reports silences the delete key too. No row is removed
    // here; the widget only receives the action with the selected tag.
    if (suppressSelectAction())
        return;
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "delete", extra);
}

void FakeGridPeer::userDoubleClicks(unsigned int modifiers)
{
    // The position is always (0, 0), so only the modifiers tell one double click from another.
    onMouseDoubleClick(VXPoint(0, 0), modifiers);
}

bool FakeGridPeer::userEdits(unsigned int row, std::string const& tag, std::string const& text)
{
    // The edit is offered only after permission is given; a refusal returns false and the text
    // never reaches onEditCompleted.
    if (!shouldEditCell(row, tag))
        return false;
    return onEditCompleted(row, tag, text);
}

// Draws every cell through the widget's own drawing calls and returns the text by row and column.
// Each inner list has one entry per column, empty when nothing was written, so positions match
// columns. The result is empty if the owner is not a virtual grid.
std::vector<std::vector<std::string>> FakeGridPeer::drawAllCells()
{
    std::vector<std::vector<std::string>> shown;
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(widget());
    if (!grid)
        return shown;
    for (unsigned int row = 0; row < rows; ++row) {
        std::vector<std::string> line;
        for (Column const& column : columns) {
            // A fresh context for each cell keeps the recorded texts of neighbours apart. The area
            // is the column's width by a fixed height of 20.
            RecordingDrawingContext context(VXRect(0, 0, column.width, 20), VXRect(0, 0, column.width, 20));
            unsigned int const selected = selection.count(row) ? 1 : 0;
            // Custom columns draw themselves from row and tag; other columns are handed their
            // display text first.
            if (column.type == ColumnTypeCustom) {
                grid->onDrawCell(&context, row, column.tag, selected);
            } else {
                std::string const text = displayTextForCell(row, column.tag);
                grid->onDrawText(&context, row, column.tag, selected, text);
            }
            std::vector<std::string> const texts = context.texts();
            // Only the first text drawn is kept; later ones in the same cell are left out.
            line.push_back(texts.empty() ? std::string() : texts.front());
        }
        shown.push_back(line);
    }
    return shown;
}

// --- Menu bar ---

bool FakeMenubarPeer::selectItemWithTag(std::string const& tag)
{
    // Selecting from the program stores the index without a report; userSelects adds the report
    // for the user's choice.
    int const index = indexForTag(tag);
    if (index < 0)
        return false;
    selected = index;
    return true;
}

bool FakeMenubarPeer::selectItemWithIndex(unsigned int index)
{
    // With 3 items, indexes 0 to 2 are accepted; 3 returns false and keeps the old selection.
    if (index >= items.size())
        return false;
    selected = static_cast<int>(index);
    return true;
}

std::string FakeMenubarPeer::selectedItemTag() const
{
    return selected >= 0 && static_cast<size_t>(selected) < items.size() ? items[static_cast<size_t>(selected)].tag
                                                                          : std::string();
}

std::string FakeMenubarPeer::tagAtIndex(unsigned int index) const
{
    return index < items.size() ? items[index].tag : std::string();
}

std::string FakeMenubarPeer::titleForTag(std::string const& tag) const
{
    int const index = indexForTag(tag);
    return index < 0 ? std::string() : items[static_cast<size_t>(index)].title;
}

void FakeMenubarPeer::setTitleForTag(std::string const& tag, std::string const& title)
{
    int const index = indexForTag(tag);
    if (index >= 0)
        items[static_cast<size_t>(index)].title = title;
}

int FakeMenubarPeer::indexForTag(std::string const& tag) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].tag == tag)
            return static_cast<int>(i);
    }
    // Callers compare with 0 before converting to size_t, since -1 would become a huge index.
    return -1;
}

void FakeMenubarPeer::setTagForIndex(unsigned int index, std::string const& tag)
{
    // An index past the end is ignored. The new tag is not checked against the others, and after a
    // repeat lookups find the earlier item.
    if (index < items.size())
        items[index].tag = tag;
}

void FakeMenubarPeer::userSelects(std::string const& tag)
{
    // An unknown tag is not reported, and the selection is already in place when the report goes
    // out.
    if (selectItemWithTag(tag))
        onSelectionChanged(tag);
}

void FakeMenubarPeer::userReorders(std::vector<std::string> const& tags)
{
    std::vector<Item> reordered;
    for (std::string const& tag : tags) {
        // Looked up in the old list, which must stay intact until the loop ends; that is why the
        // new order is built separately.
        int const index = indexForTag(tag);
        if (index >= 0)
            reordered.push_back(items[static_cast<size_t>(index)]);
    }
    items = reordered;
    // Raised after the swap, with the tags as passed in, including those that matched no item.
    onOrderChanged(tags);
}
