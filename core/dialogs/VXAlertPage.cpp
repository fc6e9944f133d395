#include "dialogs/VXAlertPage.h"

#include "dialogs/VXModalDialog.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXActiveRoot.h"
#include "widgets/VXFont.h"

#include <limits>
#include <vector>

VX_BEGIN_ACTIONMAP(VXAlertPage, VXCustomWidget)
VX_END_ACTIONMAP()

namespace {

// A quoted layout field; backslash and double quote are escaped so the reader gives the text
// back as written.
std::string quoted(std::string const& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Whole numbers in layout texts, written alike in every locale.
std::string wholeNumber(unsigned int value)
{
    return std::to_string(value);
}

} // namespace

std::string VXAlertPage::layoutText(std::string const& message, std::string const& buttons)
{
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    float const cw = font ? font->averageWidth() : 0;
    float const lh = font ? font->lineHeight() : 0;
    float const largest = std::numeric_limits<float>::max();
    unsigned int rows = 0;
    if (app && lh > 0)
        rows = roundUpToUnsigned(app->textBoundsX(message, font, VXSize(50 * cw, largest)).height() / lh);

    std::vector<std::string> parts;
    ::splitString(buttons, '|', parts);
    size_t const count = parts.size() / 2;
    std::vector<unsigned int> widths;
    unsigned int total = 0;
    for (size_t k = 0; k < count; ++k) {
        float const measured = app && cw > 0 ? app->textBoundsX(parts[2 * k + 1], font, VXSize(largest, largest)).width() : 0;
        unsigned int const w = roundUpToUnsigned(cw > 0 ? measured / cw : 0) + 4;
        widths.push_back(w);
        total += w + (k > 0 ? 2 : 0);
    }
    // A row wider than the line starts at the message's left margin.
    unsigned int column = total <= 56 ? (56 - total) / 2 : 3;

    std::string text = "message, VXStaticTextFieldWidget, 3, 1, 50, " + wholeNumber(rows) + ", left|top, " + quoted(message) + "\n";
    // rows + 1.5 with two decimals: the half is exact, so no floating-point formatting is needed.
    std::string const y = wholeNumber(rows + 1) + ".50";
    for (size_t k = 0; k < count; ++k) {
        text += quoted(parts[2 * k]) + ", VXButtonWidget, " + wholeNumber(column) + ", " + y + ", " + wholeNumber(widths[k]) +
                ", 1.5, , " + quoted(parts[2 * k + 1]) + "\n";
        column += widths[k] + 2;
    }
    return text;
}

VXAlertPage::VXAlertPage(VXCustomWidget* parent, std::string const& message, std::string const& buttons)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "alert", "", static_cast<unsigned int>(-1))
{
    config = layoutText(message, buttons);
}

VXAlertPage::~VXAlertPage() = default;

std::string VXAlertPage::run(VXCustomWidget* parent, std::string const& title, std::string const& message,
                             std::string const& buttons)
{
    // Without a parent the alert sits over the active window.
    if (!parent)
        parent = VXActiveRoot::find();
    VXModalDialog dialog(title, parent);
    auto* page = new VXAlertPage(&dialog, message, buttons);
    if (page->parent() != &dialog) {
        // Its peer could not be made: the dialog does not own it.
        delete page;
        return std::string();
    }
    return dialog.showDialog();
}
