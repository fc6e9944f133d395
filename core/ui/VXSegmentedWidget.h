#pragma once

#include "widgets/VXCustomWidget.h"

#include <string>

// A row of adjoining toggle buttons of which the selected choice is on. A new selection is
// reported as (own tag, "changed", choice tag).
class VXSegmentedWidget : public VXCustomWidget {
public:
    explicit VXSegmentedWidget(VXWidgetBase* parent);
    ~VXSegmentedWidget() override;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    std::string stringValue() const override;
    void setStringValue(std::string const& value) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void layoutThis() override;

    void addChoice(std::string const& tag, std::string const& title);
    void addChoiceUsingResource(std::string const& tag, std::string const& resource);
    // Packs the buttons side by side and fits the widget to them.
    void sizeToContent();
    bool setSelectionByIndex(unsigned int index);
    bool setSelectionByTag(std::string const& tag);
    std::string const& selection() const { return _selection; }

private:
    void addChoiceButton(std::string const& tag, std::string const& title, bool image);

    std::string _selection;
    bool _enabled = true;
};
