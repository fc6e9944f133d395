#include "charts/VXAthleteSettingsPanelConfig.h"

#include "dialogs/VXViewDialog.h"
#include "mainwindow/VXScrollingPanel.h"
#include "settings/VXAthleteSettingsPage.h"
#include "runtime/VXTranslate.h"

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig() = default;

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig(VXAthleteSettingsPanelConfig const& other) = default;

VXAthleteSettingsPanelConfig::~VXAthleteSettingsPanelConfig() = default;

std::string VXAthleteSettingsPanelConfig::defaultTitle() const
{
    return "Athlete Details";
}

VXPanelConfig* VXAthleteSettingsPanelConfig::clone() const
{
    return new VXAthleteSettingsPanelConfig(*this);
}

VXCustomWidget* VXAthleteSettingsPanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXScrollingPanel(parent);
    panel->setPanelConfig(this);
    auto* dialog = new VXViewDialog(translate("Athlete Details"), panel);
    new VXAthleteSettingsPage(dialog, "page");
    dialog->showDialog();
    return panel;
}

VXObject* VXAthleteSettingsPanelConfig::createObject()
{
    return new VXAthleteSettingsPanelConfig;
}
