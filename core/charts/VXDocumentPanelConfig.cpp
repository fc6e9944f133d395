/*
 * Supplies the title and widget that set the document panel apart from the shared base, with
 * factories that hand back newly allocated objects.
 */
#include "charts/VXDocumentPanelConfig.h"

#include "charts/VXPanelViews.h"

VXDocumentPanelConfig::VXDocumentPanelConfig() = default;

VXDocumentPanelConfig::VXDocumentPanelConfig(VXDocumentPanelConfig const& other) = default;

VXDocumentPanelConfig::~VXDocumentPanelConfig() = default;

std::string VXDocumentPanelConfig::defaultTitle() const
{
    return "Document";
}

// Overridden so that a copy made through a base pointer keeps this type.
VXPanelConfig* VXDocumentPanelConfig::clone() const
{
    return new VXDocumentPanelConfig(*this);
}

VXCustomWidget* VXDocumentPanelConfig::createWidget(VXCustomWidget* parent)
{
    return VXPanelViews::makeWidget("VXDocumentPanelConfig", *this, parent);
}

VXObject* VXDocumentPanelConfig::createObject()
{
    return new VXDocumentPanelConfig;
}
