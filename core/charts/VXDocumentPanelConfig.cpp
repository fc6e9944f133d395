#include "charts/VXDocumentPanelConfig.h"

#include "widgets/VXDocumentPanel.h"

VXDocumentPanelConfig::VXDocumentPanelConfig() = default;

VXDocumentPanelConfig::VXDocumentPanelConfig(VXDocumentPanelConfig const& other) = default;

VXDocumentPanelConfig::~VXDocumentPanelConfig() = default;

std::string VXDocumentPanelConfig::defaultTitle() const
{
    return "Document";
}

VXPanelConfig* VXDocumentPanelConfig::clone() const
{
    return new VXDocumentPanelConfig(*this);
}

VXCustomWidget* VXDocumentPanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXDocumentPanel(parent);
    panel->setPanelConfig(this);
    return panel;
}

VXObject* VXDocumentPanelConfig::createObject()
{
    return new VXDocumentPanelConfig;
}
