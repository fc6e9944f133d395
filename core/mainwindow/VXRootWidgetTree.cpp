/*
 * Builds the main window's widget tree, lays it out and takes it down again. A main bar sits above
 * nested splits: the left pane beside the document area, which holds the top and bottom views
 * beside the filter explorer. The home document supplies the stored pane widths and the folder to
 * explore, with defaults where it has none. The status and pane methods pass their calls on to
 * these widgets and do nothing while the widget is absent.
 */
#include "mainwindow/VXRootWidget.h"

#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "homepages/VXMainBarWidget.h"
#include "mainwindow/VXLeftWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXStringPairs.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"
#include "widgets/VXStatusWidget.h"
#include "widgets/VXTwoUpWidget.h"
#include "workout/VXDocumentBase.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Null when there is no host; callers then count the font's metrics as 0.
VXFont const* standardFont(VXAppHost* app)
{
    return app ? app->font(100, false, false, false) : nullptr;
}

} // namespace

// Each split is made before the widgets that name it as parent, so the order of the blocks
// matters. Without a host or home document the tree is still built, with default widths and no
// restored folder.
VXRootWidget::VXRootWidget(VXNativeWidgetBase* peer)
    : VXCustomWidget(nullptr, nullptr), _cursorX(DBL_MAX), _cursorXUnits(uINVALID), _cursorY(DBL_MAX),
      _cursorYUnits(uINVALID)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    setNativeWidget(peer);
    setTag("root");
    setNeedsLayout(false);

    auto* content = new VXContent(nullptr);
    if (app)
        content->setBackgroundColor(app->color(VXPlatform::ColorBackground), false);
    setContent(content);

    _mainBar = new VXMainBarWidget(this);
    _mainBar->setTag("maintoolbar");

    // The outer split maintains its first pane and the document split its second, so a change of
    // window width goes to the views between the two explorers.
    _clientSplit = new VXTwoUpWidget(this, VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainFirst);
    _clientSplit->setTag("clientsplit");
    _clientSplit->setFirstDimension(storedPaneWidth(home, "clientsplit"));

    _leftWidget = new VXLeftWidget(_clientSplit);
    _leftWidget->setStatusVisible(false);
    _statusWidget = new VXStatusWidget(_leftWidget);
    _statusWidget->setTag("statuswidget");
    _leftExplorer = new VXExplorerWidget("explorerwidget", false, _leftWidget);
    _clientSplit->setFirst(_leftWidget);

    _documentSplit = new VXTwoUpWidget(_clientSplit, VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainSecond);
    _documentSplit->setTag("documentsplit");
    _clientSplit->setSecond(_documentSplit);
    _documentSplit->setSecondDimension(storedPaneWidth(home, "documentsplit"));

    _viewSplit = new VXTwoUpWidget(_documentSplit, VXTwoUpWidget::Vertical, VXTwoUpWidget::MaintainRatio);
    _viewSplit->setTag("viewsplit");
    _viewSplit->setRatio(0.5f);
    _documentSplit->setFirst(_viewSplit);

    _filterExplorer = new VXExplorerWidget("filterexplorer", true, _documentSplit);
    _documentSplit->setSecond(_filterExplorer);

    _noDocumentText = new VXStaticWidget(_clientSplit);
    _noDocumentText->setVertAlign(VertAlignMiddle);
    _noDocumentText->setHorzAlign(HorzAlignCenter);
    _noDocumentText->setLineBreak(LineBreakWordWrap);
    if (app)
        _noDocumentText->setFont(app->font(130, false, false, false));
    // Not a pane until the window shows no document.
    _noDocumentText->setVisible(false);

    // These need the finished tree: onUpdateColors works on the content, and layout places the
    // main bar and the client split.
    buildBurgerMenu();
    onUpdateColors();
    layout(false);

    restoreExploredFolder(home);
    // Ready is reported here only if the explorer came up without rows. The flag is set before the
    // call, so code reached from onReady already sees it and the report is not made twice.
    if (!_readyNotified && _leftExplorer->count() == 0) {
        _readyNotified = true;
        if (app)
            app->onReady();
    }
    armSyncTimer(true);
}

VXRootWidget::~VXRootWidget()
{
    // Cancelled first, so that the timer cannot fire into a window that is half taken down.
    if (VXAppHost* app = theAppHost())
        app->cancelTimer("synctimer", nullptr);
    // The explorer lets its document go with the children below: this window leaves its views first.
    _listedDocument = nullptr;
    // The member is cleared before removeWidget runs, so whatever that call reaches already sees a
    // window without a document.
    if (VXDocumentBase* previous = std::exchange(_document, nullptr))
        previous->removeWidget(this);
    if (_leftExplorer && _leftExplorer->document())
        _leftExplorer->document()->removeWidget(this);
    destroyContent();
    // The loop relies on a deleted child leaving the child list. It fetches the first child anew
    // each time, as an iterator kept across the delete would be stale.
    while (childCount() > 0)
        delete *beginChild();
    // The widgets died with the children above. Methods such as layoutThis test these pointers, so
    // none may be left dangling.
    _mainBar = nullptr;
    _clientSplit = nullptr;
    _leftWidget = nullptr;
    _statusWidget = nullptr;
    _leftExplorer = nullptr;
    _documentSplit = nullptr;
    _viewSplit = nullptr;
    _filterExplorer = nullptr;
    _noDocumentText = nullptr;
    _topView = nullptr;
    _bottomView = nullptr;
}

// The cap is 40 average character widths. At an average of 7 that is 280: a stored "200.5" gives
// 200.5, "400" gives 280, "abc" gives 0 and a missing entry gives 280. Without a font the cap
// itself is 0.
float VXRootWidget::storedPaneWidth(VXHomeDocument* home, std::string const& split)
{
    VXFont const* standard = standardFont(theAppHost());
    float const widest = 40 * (standard ? standard->averageWidth() : 0.0f);
    if (!home)
        return widest;
    std::string const stored = home->widgetState(split)["split"];
    if (stored.empty())
        return widest;
    // A stored width may narrow the pane, never widen it; a text that is no number gives 0. It is
    // written with a '.' in every locale, so it is not read in the user's.
    double value = 0;
    // from_chars also accepts "inf" and "nan" without an error; the isfinite test turns those into
    // 0 too.
    auto const read = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    auto const width = read.ec == std::errc() && std::isfinite(value) ? static_cast<float>(value) : 0.0f;
    return width <= widest ? width : widest;
}

void VXRootWidget::restoreExploredFolder(VXHomeDocument* home)
{
    VXAppHost* app = theAppHost();
    if (!app || !home)
        return;
    VXStringPairs& state = home->widgetState(tag());
    VXSettingsDocument* settings = app->settingsDocument();
    // Safe mode ignores the stored folder, so a folder that causes trouble at start can be passed
    // over. The empty string then leads to the home document below, without an attempt to open
    // anything else.
    std::string const stored = settings && settings->safeMode() ? std::string() : state["explore"];
    // A folder that can no longer be opened falls back to the athletes.
    if (stored.empty() || !exploreDocumentX(app->appendToPath(home->absoluteDirectory(), stored)))
        exploreDocumentX(home->absolutePath());
}

void VXRootWidget::buildBurgerMenu()
{
    _burgerMenu.setTag("burgermenu");
    _burgerMenu.addItem(xSYNCQL, translate("Sync with Quenlor"), 0);
    _burgerMenu.addItem(xSENDREL, translate("Sendrel..."), 0);
    _burgerMenu.addSeparator();
    _burgerMenu.addItem(xSETTINGS, translate("Preferences..."), 0);
    VXAppHost* app = theAppHost();
    // Without a host the machine cannot be asked, and the menu keeps just its standard entries.
    if (app && app->isDeveloperMachine()) {
        _burgerMenu.addSeparator();
        _burgerMenu.addItem(xTEST, translate("Developer Test"), 0);
        _burgerMenu.addItem(xRECALCULATE, translate("Recalculate"), 0);
    }
}

void VXRootWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    // R is a reference to the layout rectangle, so taking the strip off changes the field itself,
    // and the client split gets what remains. With a line height of 15 the bar is 60 high, and a
    // window 600 high leaves 540. The bar must therefore be placed before the split.
    VXRect& R = layoutRectField();
    if (_mainBar) {
        VXFont const* standard = standardFont(theAppHost());
        VXRect strip = R;
        strip.setHeight(roundToFloat(4 * (standard ? standard->lineHeight() : 0.0f), 0));
        R.subtractRect(strip);
        _mainBar->setExteriorRect(strip);
    }
    if (_clientSplit)
        _clientSplit->setExteriorRect(R);
}

void VXRootWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    VXAppHost* app = theAppHost();
    if (!app || !content())
        return;
    content()->setBackgroundColor(app->color(VXPlatform::ColorBackground), false);
    content()->setTextColor(app->color(VXPlatform::ColorText));
}

// --- Status area ---

void VXRootWidget::setStatusVisible(bool visible)
{
    // A repeated call with the same value returns here and spares the window a new layout.
    if (!_leftWidget || _leftWidget->statusVisible() == visible)
        return;
    _leftWidget->setStatusVisible(visible);
    layout(false);
}

bool VXRootWidget::statusVisible() const
{
    return _leftWidget && _leftWidget->statusVisible();
}

void VXRootWidget::setStatusTitle(std::string const& title)
{
    if (_statusWidget)
        _statusWidget->setTitle(title);
}

void VXRootWidget::setStatusRange(double low, double high)
{
    if (_statusWidget)
        _statusWidget->setRange(low, high);
}

void VXRootWidget::setStatusPos(double position)
{
    if (_statusWidget)
        _statusWidget->setPos(position);
}

void VXRootWidget::setStatusError(std::string const& error)
{
    if (_statusWidget)
        _statusWidget->setError(error);
}

void VXRootWidget::setStatusMessage(std::string const& message)
{
    if (_statusWidget)
        _statusWidget->setMessage(message);
}

// --- Panes ---

namespace {

// The pane methods below share this pair: the left explorer is the first pane of the client split,
// the right explorer the second of the document split, and the top and bottom views are the two
// panes of the view split.
void showFirst(VXTwoUpWidget* split, bool show)
{
    if (!split)
        return;
    if (show)
        split->restoreFirst();
    else
        split->collapseFirst();
}

void showSecond(VXTwoUpWidget* split, bool show)
{
    if (!split)
        return;
    if (show)
        split->restoreSecond();
    else
        split->collapseSecond();
}

} // namespace

void VXRootWidget::showLeftHandExplorer(bool show)
{
    showFirst(_clientSplit, show);
}

void VXRootWidget::showRightHandExplorer(bool show)
{
    showSecond(_documentSplit, show);
}

void VXRootWidget::showTopPane(bool show)
{
    showFirst(_viewSplit, show);
}

void VXRootWidget::showBottomPane(bool show)
{
    showSecond(_viewSplit, show);
}

// The button's selected state stands for a visible pane: selected collapses it, unselected
// restores it. The state is only read here, and if no widget has the tag nothing happens.
void VXRootWidget::toggleLeftHandExplorer()
{
    if (auto* button = dynamic_cast<VXButtonWidget*>(descendantWithTag("splitleft")))
        showFirst(_clientSplit, !button->selected());
}

void VXRootWidget::toggleRightHandExplorer()
{
    if (auto* button = dynamic_cast<VXButtonWidget*>(descendantWithTag("splitright")))
        showSecond(_documentSplit, !button->selected());
}
