#pragma once

#include "ui/VXNativeTextEditWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// A rich text view over "BVNativeTextEditWidget".
class VXTextEditWidget : public VXWidgetBase {
public:
    // Pages larger than this are not loaded.
    static constexpr size_t maxHtmlBytes = 1024 * 1024;

    explicit VXTextEditWidget(VXWidgetBase* parent);
    ~VXTextEditWidget() override;

    VXNativeTextEditWidget* nativeWidget() const override;
    // Invalidates the interior and gives the peer the application's colours.
    void onUpdateColors() override;

    // Reads the file as UTF-8 HTML and appends its text, without loading anything the page
    // refers to. A missing, unreadable or oversized file adds nothing; false then.
    bool loadHtmlFromFile(std::string const& path);
    void setBackgroundColorX(VXColor const& color);
    void setAlternateBackgroundColor(VXColor const& color);
    void setTextColor(VXColor const& color);
    void setEditable(bool editable);
};
