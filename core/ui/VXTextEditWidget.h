#pragma once

#include "ui/VXNativeTextEditWidget.h"
#include "widgets/VXWidgetBase.h"

#include <list>
#include <string>
#include <utility>

class VXFont;

// A scrolling view of styled text over "BVNativeTextEditWidget".
class VXTextEditWidget : public VXWidgetBase {
public:
    // Pages larger than this are not loaded.
    static constexpr size_t maxHtmlBytes = 1024 * 1024;

    explicit VXTextEditWidget(VXWidgetBase* parent);
    // No peer yet: create makes it.
    VXTextEditWidget();
    ~VXTextEditWidget() override;

    void create(VXWidgetBase* parent, std::string const& text) override;
    std::string stringValue() const override;
    // Reaches the peer only when the value differs from the shown text.
    void setStringValue(std::string const& value) override;
    VXNativeTextEditWidget* nativeWidget() const override;
    VXSize contentSize() const override;
    void onUpdateColors() override;
    virtual bool wordWrap() const;

    void setText(std::string const& styled);
    void addText(std::string const& styled, VXFont const* font);
    std::string text() const;
    std::list<std::pair<std::string, std::string>> taggedText();
    void setTextColor(VXColor const& color);
    void setBackgroundColorX(VXColor const& color);
    void setAlternateBackgroundColor(VXColor const& color);
    void setEditable(bool editable);
    void setWordWrap(bool wrap);
    void setWantReturn(bool want);
    bool wantReturn() const;
    void setTabstopType(unsigned int index, TabstopType type);
    void clearTabstops();
    void setSelection(unsigned int start, unsigned int length);
    // Reads the file as UTF-8 HTML and shows its text, without loading anything the page
    // refers to. A missing, unreadable or oversized file adds nothing; false then.
    bool loadHtmlFromFile(std::string const& path);
};
