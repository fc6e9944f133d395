#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows a document view; it adds nothing to the base but its title and widget.
class VXDocumentPanelConfig : public VXPanelConfig {
public:
    VXDocumentPanelConfig();
    VXDocumentPanelConfig(VXDocumentPanelConfig const& other);
    VXDocumentPanelConfig& operator=(VXDocumentPanelConfig const& other) = default;
    ~VXDocumentPanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
