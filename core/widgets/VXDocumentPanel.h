#pragma once

#include "ui/VXTextEditWidget.h"
#include "widgets/VXCustomWidget.h"

// A panel with one read-only text view showing the page "TestFile.html" from the user's
// desktop (bounded in size, with nothing remote loaded).
class VXDocumentPanel : public VXCustomWidget {
public:
    explicit VXDocumentPanel(VXCustomWidget* parent);
    // The text view goes first, out of the child list, then the rest.
    ~VXDocumentPanel() override;

    void layoutThis() override;
    void onUpdateColors() override;

    VXTextEditWidget& edit() { return _edit; }

private:
    VXTextEditWidget _edit;
};
