// The widgets of the chart panel kinds. The configurations sit in the chart documents, below the
// layers that draw, so they make their views through the makers registered here as this library
// loads; the thumbnail copier lets a configuration copy its picture without knowing its class.

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXAthleteSettingsPanelConfig.h"
#include "charts/VXDocumentPanelConfig.h"
#include "charts/VXMapPanelConfig.h"
#include "charts/VXPanelConfig.h"
#include "charts/VXPanelViews.h"
#include "charts/VXSensorDataPanelConfig.h"
#include "charts/VXWorkoutConsolePanelConfig.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "charts/VXWorkoutSettingsPanelConfig.h"
#include "chartviews/VXAthleteGraphWidget.h"
#include "chartviews/VXWorkoutGraphWidget.h"
#include "dialogs/VXViewDialog.h"
#include "drawing/VXMapPanel.h"
#include "mainwindow/VXAthleteConsolePanel.h"
#include "mainwindow/VXScrollingPanel.h"
#include "mainwindow/VXWorkoutConsolePanel.h"
#include "runtime/VXTranslate.h"
#include "settings/VXAthleteSettingsPage.h"
#include "settings/VXWorkoutSettingsPage.h"
#include "ui/VXSensorDataPanel.h"
#include "widgets/VXDocumentPanel.h"
#include "widgets/VXFont.h"
#include "widgets/VXImage.h"
#include "runtime/VXPlatform.h"

// Both headers are visible here, so a change to one of the two constants alone stops the build.
static_assert(VXPanelConfig::thumbnailPictureField == VXImage::fieldPicture,
              "a stored thumbnail is checked by the image's picture field");

namespace {
// Serves panels that need nothing but their configuration. The new panel is handed the address of
// the configuration, not a copy, and is returned to the caller.
template <class Panel>
VXCustomWidget* makePanel(VXPanelConfig& config, VXCustomWidget* parent)
{
    auto* panel = new Panel(parent);
    panel->setPanelConfig(&config);
    return panel;
}

// Like makePanel, but writes the configuration's title as the console's first line before ready()
// is called, so the title comes ahead of anything that follows.
template <class Console>
VXCustomWidget* makeConsole(VXPanelConfig& config, VXCustomWidget* parent)
{
    auto* panel = new Console(parent);
    panel->setPanelConfig(&config);
    panel->addLine(config.title());
    panel->ready();
    return panel;
}

template <class Graph>
VXCustomWidget* makeGraph(VXPanelConfig& config, VXCustomWidget* parent)
{
    auto* widget = new Graph(parent);
    // The minimum plot height is twelve lines of the standard font, so it grows with the font: a
    // line height of 15 gives 180. Without a font the widget keeps its own minimum.
    if (VXFont const* standard = theVXPlatform()->font(100, false, false, false))
        widget->setMinimumPlotHeight(12 * standard->lineHeight());
    widget->setPanelConfig(&config);
    return widget;
}

// A scrolling panel holding the settings page in a dialog of its own.
template <class Page>
VXCustomWidget* makeSettings(VXPanelConfig& config, VXCustomWidget* parent, char const* title)
{
    // The panel is the dialog's parent and the dialog the page's, so the three have to be made in
    // this order. The page must exist before showDialog(), and the caller receives the outer
    // panel, not the dialog.
    auto* panel = new VXScrollingPanel(parent);
    panel->setPanelConfig(&config);
    auto* dialog = new VXViewDialog(translate(title), panel);
    new Page(dialog, "page");
    dialog->showDialog();
    return panel;
}

// A registered maker takes just a configuration and a parent. This wrapper and the next supply the
// page type and title that makeSettings needs besides.
VXCustomWidget* makeAthleteSettings(VXPanelConfig& config, VXCustomWidget* parent)
{
    return makeSettings<VXAthleteSettingsPage>(config, parent, "Athlete Details");
}

VXCustomWidget* makeWorkoutSettings(VXPanelConfig& config, VXCustomWidget* parent)
{
    return makeSettings<VXWorkoutSettingsPage>(config, parent, "Workout Details");
}

// Gives a new clone when the object is an image and null for any other kind, so a caller has to
// allow for null.
VXObject* copyThumbnail(VXObject const& picture)
{
    auto const* image = dynamic_cast<VXImage const*>(&picture);
    return image ? image->clone() : nullptr;
}

// Does its work in the constructor, so that making one object registers everything. The keys are
// class names written as plain strings; the compiler does not check them, so renaming a
// configuration class means changing its key here too.
struct Registrar {
    Registrar()
    {
        VXPanelViews::registerWidgetMaker("VXAthleteConsolePanelConfig", &makeConsole<VXAthleteConsolePanel>);
        VXPanelViews::registerWidgetMaker("VXWorkoutConsolePanelConfig", &makeConsole<VXWorkoutConsolePanel>);
        VXPanelViews::registerWidgetMaker("VXAthleteGraphConfig", &makeGraph<VXAthleteGraphWidget>);
        VXPanelViews::registerWidgetMaker("VXWorkoutGraphConfig", &makeGraph<VXWorkoutGraphWidget>);
        VXPanelViews::registerWidgetMaker("VXAthleteSettingsPanelConfig", &makeAthleteSettings);
        VXPanelViews::registerWidgetMaker("VXWorkoutSettingsPanelConfig", &makeWorkoutSettings);
        VXPanelViews::registerWidgetMaker("VXDocumentPanelConfig", &makePanel<VXDocumentPanel>);
        VXPanelViews::registerWidgetMaker("VXMapPanelConfig", &makePanel<VXMapPanel>);
        VXPanelViews::registerWidgetMaker("VXSensorDataPanelConfig", &makePanel<VXSensorDataPanel>);
        VXPanelViews::registerPictureCopier(&copyThumbnail);
    }
};

// Its construction during static initialization is what fills the registry. Nothing else refers to
// the object, yet removing it would leave these panel kinds without makers.
Registrar const registrar;
}
