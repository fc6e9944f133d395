#pragma once

#include "TestImage.h"

#include "runtime/VXApp.h"
#include "runtime/VXColor.h"
#include "ui/VXNativeButtonWidget.h"
#include "ui/VXNativeTextEditWidget.h"
#include "widgets/VXNativeColorPickerWidget.h"
#include "widgets/VXNativeConsoleWidget.h"
#include "widgets/VXNativeGridWidget.h"
#include "widgets/VXNativeImageWidget.h"
#include "widgets/VXNativeMenubarWidget.h"
#include "widgets/VXNativeProgressWidget.h"
#include "widgets/VXNativeSliderWidget.h"
#include "widgets/VXNativeWebWidget.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VXFont;

// Fake native peers for tests without a display, registered under the shell's class names
// ("BVNativeCustomWidget", "BVNativeGridWidget", ...). Each records what is done to it, keeps
// the state a real control would keep, and offers user... operations that raise what a real
// peer raises. Extra names: "FakeRefusingPeer" (create refuses) and "FakeNotAPeer" (an object
// that is not a peer).
//
// dispatchGuiAction and postAction from other threads (and postAction always) queue work that
// FakePeers::pump() runs on the main thread; work for a peer deleted meanwhile is dropped.

// What every fake peer records.
class FakePeerState {
public:
    virtual ~FakePeerState();

    std::vector<std::string> calls;       // one line per recorded call: "setVisible 0", ...
    VXRect frame;
    bool isVisible = true;
    bool isEnabled = true;
    std::vector<VXRect> invalidated;
    int cursor = -1;
    int beginLayouts = 0;
    int endLayouts = 0;
    int updates = 0;                       // updateNow calls
    int colorUpdates = 0;                  // onUpdateColors calls
    VXSize content{0, 0};
    bool hasContentSize = false;
    VXPoint scroll;
    std::vector<VXNativeWidgetBase*> childPeers;
    VXNativeWidgetBase* parentPeer = nullptr;
    std::string title;
    std::vector<VXRect> clipboardImages;
    int clipboardTexts = 0;
    std::vector<VXRect> imageRequests;
    bool imagesAvailable = true;           // imageFromWidget answers a TestImage when true

    // Calls whose line starts with the prefix.
    int countCalls(std::string const& prefix) const;
    void clearRecords();

protected:
    // Shared by the fakes: queues work for the main thread that runs only while alive.
    void queue(std::function<void()> work);
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The fake of a widget, or null.
FakePeerState* fakePeer(VXWidgetBase const* widget);

namespace FakePeers {
// Runs queued main-thread work (including work queued meanwhile); returns how many ran.
size_t pump();
size_t queued();
} // namespace FakePeers

template <class Interface>
class FakePeer : public Interface, public FakePeerState {
public:
    FakePeer() = default;
    ~FakePeer() override { *_alive = false; }

    void* handle() override { return this; }
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override
    {
        this->setWidget(owner);
        parentPeer = parent;
        if (parent)
            parent->addChild(this);
        calls.push_back("create");
        return true;
    }
    void addChild(VXNativeWidgetBase* child) override { childPeers.push_back(child); }
    void removeChild(VXNativeWidgetBase* child) override
    {
        std::erase(childPeers, child);
        calls.push_back("removeChild");
    }
    VXRect exteriorRect() const override { return frame; }
    void setExteriorRect(VXRect rect) override
    {
        frame = rect;
        calls.push_back("setExteriorRect");
    }
    void setVisible(bool visible) override
    {
        isVisible = visible;
        calls.push_back(visible ? "setVisible 1" : "setVisible 0");
    }
    bool visible() const override { return isVisible; }
    void setEnabled(bool enabled) override
    {
        isEnabled = enabled;
        calls.push_back(enabled ? "setEnabled 1" : "setEnabled 0");
    }
    bool enabled() const override { return isEnabled; }
    void bringToFront() override { calls.push_back("bringToFront"); }
    void beginLayout() override { ++beginLayouts; }
    void endLayout() override { ++endLayouts; }
    void invalidateRect(VXRect rect) override { invalidated.push_back(rect); }
    void updateNow() override { ++updates; }
    void setCursor(CursorType type) override { cursor = type; }
    void setTitle(std::string const& text) override { title = text; }
    VXSize contentSize() const override { return hasContentSize ? content : this->interiorSize(); }
    void setContentSize(VXSize size) override
    {
        content = size;
        hasContentSize = true;
    }
    VXPoint scrollPoint() const override { return scroll; }
    void setScrollPoint(VXPoint point) override { scroll = point; }
    void onUpdateColors() override
    {
        ++colorUpdates;
        calls.push_back("onUpdateColors");
    }
    void copyImageToClipboard(VXRect rect) override { clipboardImages.push_back(rect); }
    void copyTextToClipboard() override { ++clipboardTexts; }
    VXImage* imageFromWidget(VXRect rect) override;
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    void postAction(std::string const& sender, std::string const& message, std::string const& extra) override;
};

using FakeCustomPeer = FakePeer<VXNativeWidgetBase>;

class FakeRefusingPeer : public FakeCustomPeer {
public:
    bool create(VXWidgetBase*, VXNativeWidgetBase*) override { return false; }
};

class FakeSliderPeer : public FakePeer<VXNativeSliderWidget> {
public:
    double minimum = 0, maximum = 10, increment = 1, position = 0;
    VXFont const* font = nullptr;
    void setFont(VXFont const* f) override { font = f; }
    void setRange(double lo, double hi, double alternate) override
    {
        minimum = lo;
        maximum = hi;
        increment = alternate;
    }
    void setPos(double p) override { position = p; }
    double pos() const override { return position; }
    void userMoves(double p)
    {
        position = p;
        sliderChanged();
    }
};

class FakeColorPickerPeer : public FakePeer<VXNativeColorPickerWidget> {
public:
    VXColor current = colorBlack;
    VXColor color() const override { return current; }
    void setColor(VXColor const& c) override { current = c; }
    void userPicks(VXColor const& c)
    {
        current = c;
        colorChanged();
    }
};

class FakeImagePeer : public FakePeer<VXNativeImageWidget> {
public:
    std::string gravatar;
    unsigned int gravatarSize = 0;
    std::string resource;
    void setImageUsingGravatar(std::string const& address, unsigned int size) override
    {
        gravatar = address;
        gravatarSize = size;
    }
    // Found when the application has the resource.
    bool setImageUsingResource(std::string const& name, unsigned int width, unsigned int height) override;
};

class FakeConsolePeer : public FakePeer<VXNativeConsoleWidget> {
public:
    std::string text;
    bool isReady = false;
    VXColor textColour, backgroundColour;
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setBackgroundColor(VXColor const& c) override { backgroundColour = c; }
    void addString(std::string const& s) override { text += s; }
    void clear() override { text.clear(); }
    void ready() override { isReady = true; }
};

class FakeWebPeer : public FakePeer<VXNativeWebWidget> {
public:
    std::string address;
    std::string url() const override { return address; }
    void setUrl(std::string const& u) override { address = u; }
};

class FakeProgressPeer : public FakePeer<VXNativeProgressWidget> {
public:
    float current = 0, minimum = 0, maximum = 100;
    float value() const override { return current; }
    void setValue(float v) override { current = v; }
    void setRange(float lo, float hi) override
    {
        minimum = lo;
        maximum = hi;
    }
};

class FakeButtonPeer : public FakePeer<VXNativeButtonWidget> {
public:
    unsigned int borderMask = 0;
    std::string image;
    VXColor plain, pushed, disabled, mouseover;
    int colourSets = 0;
    void setBorderMask(unsigned int mask) override { borderMask = mask; }
    bool setImageUsingResource(std::string const& name) override
    {
        image = name;
        return true;
    }
    void setColors(VXColor const& p, VXColor const& pu, VXColor const& d, VXColor const& m) override
    {
        plain = p;
        pushed = pu;
        disabled = d;
        mouseover = m;
        ++colourSets;
    }
    // (owner tag, "clicked", "") through action, as a real button does.
    void userClicks();
};

class FakeTextEditPeer : public FakePeer<VXNativeTextEditWidget> {
public:
    bool editable = true;
    VXColor background, alternate, textColour;
    std::string html;
    bool remoteAllowed = false;
    void setEditable(bool e) override { editable = e; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    void setAlternateBackgroundColor(VXColor const& c) override { alternate = c; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void appendHtml(std::string const& page, bool remote) override
    {
        html += page;
        remoteAllowed = remoteAllowed || remote;
    }
};

// A grid control: columns, row count, one or more selected rows, colours, and the platform
// behaviour the core relies on (selection reports, clicks, Delete, double clicks, editing).
class FakeGridPeer : public FakePeer<VXNativeGridWidget> {
public:
    struct Column {
        std::string tag;
        ColumnType type;
        ColumnAlign align;
        std::string title;
        float width;
    };
    std::vector<Column> columns;
    unsigned int rows = 0;
    std::set<unsigned int> selection;
    std::string selectedColumnTag;
    VXFont const* font = nullptr;
    std::string emptyMessage;
    bool headerVisible = true;
    float rowHeight = 0;
    bool multipleSelection = false;
    unsigned int gridLines = 0;
    bool showHighlight = true;
    int redraws = 0;
    std::vector<std::pair<unsigned int, unsigned int>> highlights;
    std::map<std::string, VXColor> colours; // by setter name without "set"
    int selectionReports = 0;               // onSelectionChanged calls

    void setFont(VXFont const* f) override { font = f; }
    void setRowCount(unsigned int count) override { rows = count; }
    void removeColumns() override { columns.clear(); }
    void setEmptyMessage(std::string const& message) override { emptyMessage = message; }
    void setHeaderVisible(bool v) override { headerVisible = v; }
    void setRowHeight(float h) override { rowHeight = h; }
    void setAllowMultipleSelection(bool a) override { multipleSelection = a; }
    void setGridLines(unsigned int mask) override { gridLines = mask; }
    void setShowHighlight(bool s) override { showHighlight = s; }
    void addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title,
                   float width) override
    {
        columns.push_back({tag, type, align, title, width});
    }
    void setColumnWidth(std::string const& tag, float width) override;
    float columnWidth(std::string const& tag) const override;
    ColumnType columnType(std::string const& tag) const override;
    ColumnAlign columnAlign(std::string const& tag) const override;
    unsigned int columnCount() const override { return static_cast<unsigned int>(columns.size()); }
    std::string columnTitle(std::string const& tag) const override;
    std::string columnTagForIndex(unsigned int index) const override;
    void setHeadingTextColor(VXColor const& c) override { colours["HeadingTextColor"] = c; }
    void setHeadingBackgroundColor(VXColor const& c) override { colours["HeadingBackgroundColor"] = c; }
    void setHeadingDividerColor(VXColor const& c) override { colours["HeadingDividerColor"] = c; }
    void setSelectedTextColor(VXColor const& c) override { colours["SelectedTextColor"] = c; }
    void setSelectedBackgroundColor(VXColor const& c) override { colours["SelectedBackgroundColor"] = c; }
    void setTextColor(VXColor const& c) override { colours["TextColor"] = c; }
    void setBackgroundColor(VXColor const& c) override { colours["BackgroundColor"] = c; }
    void setAlternateBackgroundColor(VXColor const& c) override { colours["AlternateBackgroundColor"] = c; }
    void setGridlineColor(VXColor const& c) override { colours["GridlineColor"] = c; }
    VXColor headingTextColor() const override { return colour("HeadingTextColor"); }
    VXColor headingBackgroundColor() const override { return colour("HeadingBackgroundColor"); }
    VXColor headingDividerColor() const override { return colour("HeadingDividerColor"); }
    VXColor selectedTextColor() const override { return colour("SelectedTextColor"); }
    VXColor selectedBackgroundColor() const override { return colour("SelectedBackgroundColor"); }
    VXColor textColor() const override { return colour("TextColor"); }
    VXColor backgroundColor() const override { return colour("BackgroundColor"); }
    VXColor alternateBackgroundColor() const override { return colour("AlternateBackgroundColor"); }
    VXColor gridlineColor() const override { return colour("GridlineColor"); }
    void redraw() override { ++redraws; }
    bool selectRow(unsigned int row) override;
    bool selectRows(std::set<unsigned int> const& rows) override;
    unsigned int selectedRow() const override;
    bool selectedRows(std::set<unsigned int>& out) const override;
    std::string selectedColumn() const override { return selectedColumnTag; }
    void clearRangeHighlights() override { highlights.clear(); }
    void addRangeHighlight(unsigned int first, unsigned int last) override { highlights.emplace_back(first, last); }
    unsigned int rowCount() const override { return rows; }
    void onSelectionChanged() override;

    // User input as the platform peer reports it.
    void userClicksCell(unsigned int row, std::string const& tag);
    void userPressesDelete();
    void userDoubleClicks(unsigned int modifiers);
    // Edits a cell when shouldEditCell allows it; the result of onEditCompleted, or false.
    bool userEdits(unsigned int row, std::string const& tag, std::string const& text);
    // Draws every cell of the row count into recording contexts, as the control does when it
    // shows the table: the shown texts by row and column index.
    std::vector<std::vector<std::string>> drawAllCells();

private:
    VXColor colour(std::string const& name) const;
    std::string selectedTag();
};

class FakeMenubarPeer : public FakePeer<VXNativeMenubarWidget> {
public:
    struct Item {
        std::string tag, title;
    };
    std::vector<Item> items;
    int selected = -1;
    bool chartButton = false;
    VXColor border, selectedText, selectedBackground, text, background;

    void showChartButton(bool show) override { chartButton = show; }
    void clear() override
    {
        items.clear();
        selected = -1;
    }
    void addItem(std::string const& tag, std::string const& title) override { items.push_back({tag, title}); }
    bool selectItemWithTag(std::string const& tag) override;
    bool selectItemWithIndex(unsigned int index) override;
    unsigned int itemCount() const override { return static_cast<unsigned int>(items.size()); }
    std::string selectedItemTag() const override;
    int selectedItemIndex() const override { return selected; }
    std::string tagAtIndex(unsigned int index) const override;
    bool hasTag(std::string const& tag) const override { return indexForTag(tag) >= 0; }
    std::string titleForTag(std::string const& tag) const override;
    void setTitleForTag(std::string const& tag, std::string const& title) override;
    int indexForTag(std::string const& tag) const override;
    void setTagForIndex(unsigned int index, std::string const& tag) override;
    void setBorderColor(VXColor const& c) override { border = c; }
    void setSelectedTextColor(VXColor const& c) override { selectedText = c; }
    void setSelectedBackgroundColor(VXColor const& c) override { selectedBackground = c; }
    void setTextColor(VXColor const& c) override { text = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    VXColor borderColor() const override { return border; }
    VXColor selectedTextColor() const override { return selectedText; }
    VXColor selectedBackgroundColor() const override { return selectedBackground; }
    VXColor textColor() const override { return text; }
    VXColor backgroundColor() const override { return background; }

    // The user picks a tab: it is selected and reported.
    void userSelects(std::string const& tag);
    // The user drags tabs into a new order (the tags in the new order).
    void userReorders(std::vector<std::string> const& tags);
};

template <class Peer>
Peer* fakePeerAs(VXWidgetBase const* widget)
{
    return dynamic_cast<Peer*>(fakePeer(widget));
}

template <class Interface>
VXImage* FakePeer<Interface>::imageFromWidget(VXRect rect)
{
    imageRequests.push_back(rect);
    return imagesAvailable ? new TestImage(frame.width(), frame.height()) : nullptr;
}

template <class Interface>
void FakePeer<Interface>::dispatchGuiAction(std::string const& sender, std::string const& message,
                                            std::string const& extra)
{
    VXApp* app = theVXApp();
    if (app && app->isMainThread()) {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
        return;
    }
    queue([this, sender, message, extra] {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
    });
}

template <class Interface>
void FakePeer<Interface>::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    queue([this, sender, message, extra] {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
    });
}
