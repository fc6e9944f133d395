#pragma once

#include "mainwindow/VXConsolePanel.h"

// Evaluates the typed expression over the history of the athlete that the window shows.
class VXAthleteConsolePanel : public VXConsolePanel {
public:
    explicit VXAthleteConsolePanel(VXWidgetBase* parent);
    ~VXAthleteConsolePanel() override;

    bool onCommand(std::string const& text) override;
};
