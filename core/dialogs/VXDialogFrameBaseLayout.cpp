/*
 * Sizes and places everything in a dialog frame. The frame takes the largest size its pages ask
 * for through dialogSize; a lone page gets nothing more, while two or more pages get a strip three
 * line heights tall below them for the rule, the counter and the buttons. Captions and counter
 * text are refreshed in the same pass, so a layout has to follow a change of current page for them
 * to match it.
 */
#include "dialogs/VXDialogFrameBase.h"

#include "dialogs/VXDialogPageBase.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXHorzRuleWidget.h"
#include "ui/VXStaticWidget.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"

#include <algorithm>

void VXDialogFrameBase::layoutThis()
{
    if (_pages.empty())
        return;
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    float const lh = font ? font->lineHeight() : 0;
    float const cw = font ? font->averageWidth() : 0;
    float pageWidth = 0;
    float pageHeight = 0;
    for (VXDialogPageBase* page : _pages) {
        VXSize const size = page->dialogSize();
        pageWidth = std::max(pageWidth, size.width());
        pageHeight = std::max(pageHeight, size.height());
    }
    VXRect const frame = exteriorRect();
    if (_pages.size() == 1) {
        setExteriorRect(VXRect(frame.x(), frame.y(), pageWidth, pageHeight));
        VXCustomWidget::layoutThis();
        return;
    }
    // Wide enough that Previous, the leftmost button, starts at least 2 cw from the left edge.
    float const width = std::max({pageWidth, _minimumWidth, 38 * cw});
    // With cw 8 and a 200 pixel page the width is 304, from 38 * 8. Cancel starts at 304 - 96 =
    // 208 and is 80 wide, Next starts at 112 and Previous at 16, which is the 2 cw margin.
    VXRect button(width - 12 * cw, pageHeight + 0.75f * lh, 10 * cw, 1.5f * lh);
    if (_cancelButton) {
        _cancelButton->setExteriorRect(button);
        _cancelButton->setVisible(true);
        _cancelButton->setText("Cancel");
    }
    button.setX(button.x() - 12 * cw);
    if (_nextButton) {
        _nextButton->setExteriorRect(button);
        _nextButton->setVisible(true);
        _nextButton->setText(nextPage() ? "Next" : "Finished");
    }
    button.setX(button.x() - 12 * cw);
    if (_previousButton) {
        _previousButton->setText("Previous");
        _previousButton->setExteriorRect(button);
        _previousButton->setVisible(previousPage() != nullptr);
    }
    if (_counter) {
        _counter->setExteriorRect(VXRect(roundToFloat(2 * cw, 0), roundToFloat(pageHeight + lh, 0),
                                         roundToFloat(6 * cw, 0), roundToFloat(lh, 0)));
        _counter->layout(false);
        // A _pageCount of -1 means none was set, and the number of pages held is shown.
        unsigned int const total =
            _pageCount == -1 ? static_cast<unsigned int>(_pages.size()) : static_cast<unsigned int>(_pageCount);
        _counter->setText(stringFormat(translate("%u of %u"), pageNumber(), total));
    }
    if (_rule) {
        _rule->setExteriorRect(
            VXRect(roundToFloat(2 * cw, 0), roundToFloat(pageHeight, 0), roundToFloat(width - 4 * cw, 0), 1));
        _rule->layout(false);
    }
    // The frame's own rectangle comes first, because the centring below reads interiorRect.
    setExteriorRect(VXRect(frame.x(), frame.y(), width, pageHeight + 3 * lh));
    if (_current) {
        VXRect r = _current->exteriorRect();
        r.setX((interiorRect().width() - r.width()) / 2);
        r.setY(0);
        _current->setExteriorRect(r);
    }
    VXCustomWidget::layoutThis();
}
