#pragma once

#include "dialogs/VXDialogItem.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXStringHelpers.h"
#include "widgets/VXCustomWidget.h"

#include <string>
#include <vector>

class VXDialogFrameBase;

// One page of a dialog: a custom widget whose children are built from its layout text, one
// line per widget ("tag, class, x, y, w, h, options, text"; geometry in average character
// widths and row heights). The page turns a pause of 2.5 s after a "changed" into "completed"
// for that widget, and says through validatePage whether its dialog may go on. Page classes
// reach their widgets by tag, never by pointer. Main thread only.
class VXDialogPageBase : public VXCustomWidget {
public:
    // Pages use the peer class "BVNativeCustomWidget". The page joins the parent only when its
    // peer could be built under the parent's peer; otherwise it has no peer at all.
    VXDialogPageBase(char const* nativeClassName, VXCustomWidget* parent, std::string const& tag,
                     std::string const& config, unsigned int number);
    ~VXDialogPageBase() override;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void removeChild(VXWidgetBase* child) override;

    // Parses the layout text into the items; width and height become -1.
    virtual bool parseConfig();
    // Replaces the children by one widget per item. The old children are hidden and detached
    // at once and deleted on a later run-loop turn: a handler running for one of them may be
    // the caller.
    virtual void buildDialog();
    virtual bool validatePage();

    // Parse, build, colour, then (tag, "initialupdate", "").
    void initialize();
    bool setValid(std::string const& tag, bool valid);
    bool valid(std::string const& tag);
    VXDialogFrameBase* dialog() const;
    VXSize dialogSize() const { return VXSize(dialogWidth, dialogHeight); }
    unsigned int pageNumber() const { return number; }
    std::vector<VXDialogItem> const& dialogItems() const { return items; }
    float characterWidth() const { return charWidth; }
    float rowUnit() const { return rowHeight; }

    // Makes the widget of a layout line whose class is declared above this layer (a chart).
    using WidgetMaker = VXWidgetBase* (*)(VXCustomWidget* parent);
    // Registers the maker of the class named in layout lines; a later registration of the name
    // replaces it, null removes it. The application registers them. Any thread.
    static void registerWidgetMaker(std::string const& className, WidgetMaker maker);

    // One comma-separated line by the single-line rules (double quotes only).
    static unsigned int splitString(std::string const& line, std::vector<std::string>& fields);
    // A leading decimal number of a layout field, read alike in every locale; 0 for none.
    static float layoutNumber(std::string const& field);

    // --- Access by tag ---
    bool itemForTag(std::string const& tag, VXDialogItem& item) const;
    std::string stringValue(std::string const& tag);
    void setStringValue(std::string const& tag, std::string const& value);
    void setTokenValue(std::string const& tag, VXTagSet const& tokens);
    VXDateTime dateTimeValue(std::string const& tag) const;
    VXDate dateValue(std::string const& tag);
    void setDateValue(std::string const& tag, VXDate const& date);
    void setDateTimeValue(std::string const& tag, VXDateTime const& value);
    void setButtonSelected(std::string const& tag, bool selected);
    bool buttonSelected(std::string const& tag);
    void setWidgetVisible(std::string const& tag, bool visible);
    bool widgetVisible(std::string const& tag) const;
    void setWidgetEnabled(std::string const& tag, bool enabled);
    // Shows or hides the tag's layout row; the rows below close up or open.
    void showWidget(std::string const& tag, bool show);
    // New height for the tag's widget; the widgets below follow (only those overlapping it
    // horizontally when onlyOverlapping).
    void resizeWidget(std::string const& tag, VXSize size, bool onlyOverlapping);

    using VXCustomWidget::setStringValue;
    using VXCustomWidget::stringValue;

protected:
    std::string config;
    unsigned int number = 0;
    float dialogWidth = 0;
    float dialogHeight = 0;
    std::vector<VXDialogItem> items;
    float charWidth = 0;
    float rowHeight = 0;
    bool pageValid = false;

private:
    void measureUnits();
    VXRect itemRect(VXDialogItem const& item) const;
    VXWidgetBase* buildItem(VXDialogItem& item, VXRect& rect);
    void recomputeHeight();
};
