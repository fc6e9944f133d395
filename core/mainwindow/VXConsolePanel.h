#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXNativeConsoleWidget.h"

#include <string>

class VXColor;
class VXDataFrame;
class VXDocumentBase;
class VXExpressionParser;
class VXRangeItemBase;

// The expression console: a chart panel over the shell's console view. The peer hands each line
// typed after the prompt to onCommand with its input locked; the panel appends its answer and
// calls ready(), which shows the prompt again. Main thread only.
class VXConsolePanel : public VXCustomWidget {
public:
    explicit VXConsolePanel(VXWidgetBase* parent);
    ~VXConsolePanel() override;

    VXNativeConsoleWidget* nativeWidget() const override;
    void onUpdateColors() override;

    // Appends the text as one line (a newline is added unless it ends with one).
    void addLine(std::string const& text);
    void setTextColor(VXColor const& color);
    void setBackgroundColor(VXColor const& color);
    void ready();

    // The keywords: an empty line shows the prompt again, "clear" empties the console. False for
    // every other text.
    virtual bool onCommand(std::string const& text);

protected:
    // The road of both consoles: keywords, then an evaluation for every range selected in the
    // window, over the document the window shows when it is of the console's kind.
    struct Kind {
        bool (*acceptsDocument)(VXDocumentBase* document);
        VXExpressionParser* (*newParser)();
        bool sportTags;     // evaluates with the window's sport selection
        bool rangeHeadings; // prints each range's name before its result
        bool singleColumns; // the single value form carries the additional columns
    };
    bool evaluateCommand(std::string const& text, Kind const& kind);

private:
    // What a result frame prints: a table or a single value; empty without "x" and "y".
    std::string formatResult(VXDataFrame const& frame, VXDocumentBase* document, bool singleColumns) const;
};
