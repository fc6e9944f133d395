#include "charts/VXWorkoutSettingsPanelConfig.h"

#include "dialogs/VXViewDialog.h"
#include "mainwindow/VXScrollingPanel.h"
#include "settings/VXWorkoutSettingsPage.h"
#include "runtime/VXTranslate.h"

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig() = default;

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig(VXWorkoutSettingsPanelConfig const& other) = default;

VXWorkoutSettingsPanelConfig::~VXWorkoutSettingsPanelConfig() = default;

std::string VXWorkoutSettingsPanelConfig::defaultTitle() const
{
    return "Workout Details";
}

VXPanelConfig* VXWorkoutSettingsPanelConfig::clone() const
{
    return new VXWorkoutSettingsPanelConfig(*this);
}

VXCustomWidget* VXWorkoutSettingsPanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXScrollingPanel(parent);
    panel->setPanelConfig(this);
    auto* dialog = new VXViewDialog(translate("Workout Details"), panel);
    new VXWorkoutSettingsPage(dialog, "page");
    dialog->showDialog();
    return panel;
}

VXObject* VXWorkoutSettingsPanelConfig::createObject()
{
    return new VXWorkoutSettingsPanelConfig;
}
