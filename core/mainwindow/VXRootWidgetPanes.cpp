/*
 * Keeps the split panes, their toggle buttons and the stored pane widths in step, and turns
 * explorer, filter and main bar messages into navigation, refreshes and dialogs. A toggle button
 * drives its pane through the show methods, while a split's change message works the other way and
 * sets the button from the pane's visibility. The client and document splits also store a width in
 * the home document's widget state. Explorer handlers load nothing themselves but post a path to
 * the native widget.
 */
#include "mainwindow/VXRootWidget.h"

#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXAtlDialogPage.h"
#include "homepages/VXCtlDialogPage.h"
#include "homepages/VXMainBarWidget.h"
#include "homepages/VXRampDialogPage.h"
#include "homepages/VXTsbDialogPage.h"
#include "mainwindow/VXLeftWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringPairs.h"
#include "ui/VXButtonWidget.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXTwoUpWidget.h"
#include "workout/VXDocumentBase.h"

#include <charconv>

namespace {

// A cast of null gives null, so one test by the caller covers both a missing widget and one of
// another type.
VXButtonWidget* buttonWithTag(VXRootWidget* root, char const* tag)
{
    return dynamic_cast<VXButtonWidget*>(root->descendantWithTag(tag));
}

// A collapsed pane never overwrites the stored width.
void storePaneWidth(std::string const& split, float width)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || almostEqual(width, 0.0))
        return;
    // Read back with atof: six decimals and a point in every locale.
    char text[64];
    // A width of 240.5 becomes 240.500000. The buffer holds any finite float in this format, and
    // since to_chars writes no terminator, the string below is bounded by written.ptr.
    auto const written = std::to_chars(text, text + sizeof text, static_cast<double>(width), std::chars_format::fixed, 6);
    std::string& stored = home->widgetState(split)["split"];
    std::string const now(text, written.ptr);
    // A window that lays itself out as it was left (at every start) changes nothing.
    if (stored == now)
        return;
    // The first width is the window's own layout; later ones follow a drag or a resize.
    bool const first = stored.empty();
    // stored refers to the home document's own entry, so first has to be read before this
    // assignment fills it.
    stored = now;
    if (first)
        home->setModifiedByProgram();
    else
        home->setModifiedByWindowSettings();
}

} // namespace

// The client split folds away its first side, the other two splits their second.
void VXRootWidget::onClientSplitDoubleclicked(std::string const&)
{
    if (_clientSplit)
        _clientSplit->collapseFirst();
}

void VXRootWidget::onDocumentSplitDoubleclicked(std::string const&)
{
    if (_documentSplit)
        _documentSplit->collapseSecond();
}

void VXRootWidget::onViewSplitDoubleclicked(std::string const&)
{
    if (_viewSplit)
        _viewSplit->collapseSecond();
}

void VXRootWidget::onClientSplitChanged(std::string const&)
{
    if (!_clientSplit)
        return;
    if (VXButtonWidget* button = buttonWithTag(this, "splitleft"))
        button->setSelected(_leftWidget && _leftWidget->visible());
    // The split's tag is the key of the stored width, so renaming the tag loses the width saved
    // under the old one.
    storePaneWidth(_clientSplit->tag(), _clientSplit->preferredFirstDimension());
}

void VXRootWidget::onDocumentSplitChanged(std::string const&)
{
    if (!_documentSplit)
        return;
    if (VXButtonWidget* button = buttonWithTag(this, "splitright")) {
        // The pane is taken from the split itself; without a second side the button is shown
        // unselected.
        VXWidgetBase* filter = _documentSplit->second();
        button->setSelected(filter && filter->visible());
    }
    storePaneWidth(_documentSplit->tag(), _documentSplit->preferredSecondDimension());
}

// Only the button is updated here; this split's size is not stored.
void VXRootWidget::onViewSplitChanged(std::string const&)
{
    if (VXButtonWidget* button = buttonWithTag(this, "splitbottom"))
        button->setSelected(_bottomView && _bottomView->visible());
}

// The button's selected state is taken as the wanted visibility, so it must already reflect the
// click when this message arrives.
void VXRootWidget::onSplitLeftClicked(std::string const&)
{
    if (VXButtonWidget* button = buttonWithTag(this, "splitleft"))
        showLeftHandExplorer(button->selected());
}

void VXRootWidget::onSplitBottomClicked(std::string const&)
{
    if (VXButtonWidget* button = buttonWithTag(this, "splitbottom"))
        showBottomPane(button->selected());
}

void VXRootWidget::onSplitRightClicked(std::string const&)
{
    if (VXButtonWidget* button = buttonWithTag(this, "splitright"))
        showRightHandExplorer(button->selected());
}

void VXRootWidget::onExplorerChanged(std::string const& extra)
{
    // extra is the chosen document's absolute path. Choosing the document already shown posts
    // nothing, which avoids navigating to it again.
    if (_document && _document->absolutePath() == extra)
        return;
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->postNavigateMessage(extra);
}

// Unlike a plain selection, this is posted even for the document already shown, because exploring
// it is a different request from navigating to it.
void VXRootWidget::onExplorerDoubleClicked(std::string const& extra)
{
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->postExploreMessage(extra);
}

void VXRootWidget::onFilterChanged(std::string const&)
{
    onUpdateWidgets(HINT_FILTERSELECTED, nullptr);
}

void VXRootWidget::onSportFilterChanged(std::string const&)
{
    onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
}

void VXRootWidget::onBackButtonClicked(std::string const&)
{
    // The way back starts from the document the explorer lists, not from the one on display. At
    // the top, where there is no parent, the click does nothing.
    VXDocumentBase* listed = _leftExplorer ? _leftExplorer->document() : nullptr;
    VXDocumentBase* parent = listed ? listed->parentDocument() : nullptr;
    if (!parent)
        return;
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->postExploreMessage(parent->absolutePath());
}

void VXRootWidget::onCtlButtonClicked(std::string const&)
{
    // The mouseover state is cleared before run is called, so the bar does not carry it while the
    // dialog opens.
    if (_mainBar)
        _mainBar->clearMouseover();
    VXCtlDialogPage::run(this);
}

void VXRootWidget::onAtlButtonClicked(std::string const&)
{
    if (_mainBar)
        _mainBar->clearMouseover();
    VXAtlDialogPage::run(this);
}

void VXRootWidget::onTsbButtonClicked(std::string const&)
{
    if (_mainBar)
        _mainBar->clearMouseover();
    VXTsbDialogPage::run(this);
}

void VXRootWidget::onRampButtonClicked(std::string const&)
{
    // The bar is optional: without it there is no state to clear and the dialog still opens.
    if (_mainBar)
        _mainBar->clearMouseover();
    VXRampDialogPage::run(this);
}
