#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeTokenFieldWidget.h"
#include "runtime/VXStringHelpers.h"

class BVTokenField;

// The peer of the token field: it keeps the tokens the field shows, without regard to letter
// case, refuses duplicates and asks the owner for completions.
class BVNativeTokenFieldWidget : public BVControlPeer<VXNativeTokenFieldWidget> {
public:
    ~BVNativeTokenFieldWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setExteriorRect(VXRect rect) override;
    VXSize contentSize() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    VXTagSet tokens() const override;
    void setTokens(VXTagSet const& tokens) override;
    void setAutocompleteTokens(VXTagSet const& tokens) override;
    void autoComplete(std::string const& substring, VXTagSet& completions) override;
    void setFont(VXFont const* font) override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;

    // Called by the field.
    bool holds(std::string const& token) const { return _tokens.count(token) != 0; }
    bool shouldAddToken(std::string const& token);
    void tokensChanged();
    void textChanged();
    void editCompleted();

    BVTokenField* field() const;

private:
    // (owner tag, message, ""); false when the owner is gone.
    void tell(char const* message);

    VXTagSet _tokens;
    VXTagSet _autocomplete;
};
