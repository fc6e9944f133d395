#pragma once

#include "runtime/VXColor.h"
#include "ui/VXStyledText.h"
#include "widgets/VXNativeWidgetBase.h"

#include <list>
#include <string>
#include <utility>

class VXFont;

// The scrolling text view ("BVNativeTextEditWidget"). It shows styled text (VXStyledText) and
// reports (owner tag, "changed", "") and (owner tag, "completed", "").
class VXNativeTextEditWidget : public VXNativeWidgetBase {
public:
    // The shown text without sequences.
    virtual std::string text() const = 0;
    virtual std::list<std::pair<std::string, std::string>> taggedText() = 0;
    virtual void setText(std::string const& styled) = 0;
    // Null font: the standard font.
    virtual void addText(std::string const& styled, VXFont const* font) = 0;
    virtual void setFont(VXFont const* font) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setReadonlyTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    virtual void setAlternateBackgroundColor(VXColor const& color) = 0;
    virtual void setEditable(bool editable) = 0;
    virtual void setWordWrap(bool wrap) = 0;
    virtual bool wordWrap() const = 0;
    virtual void setWantReturn(bool want) = 0;
    virtual bool wantReturn() const = 0;
    virtual void setTabstopType(unsigned int index, TabstopType type) = 0;
    virtual TabstopType tabstopType(unsigned int index) const = 0;
    virtual void clearTabstops() = 0;
    // Bytes of text(); nothing when start + length passes its end.
    virtual void setSelection(unsigned int start, unsigned int length) = 0;
    // Appends the formatted text of an HTML page. With remote false the view loads nothing the
    // page refers to (images, styles, frames, scripts).
    virtual void appendHtml(std::string const& html, bool remote) = 0;

    void editChanged();
    void editCompleted();
};
