#pragma once

#include "mainwindow/VXConsolePanel.h"

// Evaluates the typed expression over the workout that the window shows, per selected range.
class VXWorkoutConsolePanel : public VXConsolePanel {
public:
    explicit VXWorkoutConsolePanel(VXWidgetBase* parent);
    ~VXWorkoutConsolePanel() override;

    bool onCommand(std::string const& text) override;
};
