#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXStringHelpers.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

class VXFont;

// The token control ("BVNativeTokenFieldWidget"): keeps its own token and autocomplete sets,
// ordered and unique without regard to letter case.
class VXNativeTokenFieldWidget : public VXNativeWidgetBase {
public:
    virtual VXTagSet tokens() const = 0;
    virtual void setTokens(VXTagSet const& tokens) = 0;
    virtual void setAutocompleteTokens(VXTagSet const& tokens) = 0;
    // Completion hook: fills the candidates for the substring being typed.
    virtual void autoComplete(std::string const& substring, VXTagSet& completions) = 0;
    virtual void setFont(VXFont const* font) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    // (owner tag, "changed", "").
    virtual void tokenChanged();
};
