#pragma once

#include "charts/VXWorkoutGraphConfig.h"

// The workout chart that builds one line per recorded channel of the workout it is shown for.
// Series it makes are tagged "series@" and their expression; other series are left alone.
class VXRideGraphConfig : public VXWorkoutGraphConfig {
public:
    VXRideGraphConfig();
    VXRideGraphConfig(VXRideGraphConfig const& other);
    VXRideGraphConfig& operator=(VXRideGraphConfig const& other) = default;
    ~VXRideGraphConfig() override;

    VXPanelConfig* clone() const override;

    void updateFromDocument(VXDocumentBase* document) override;
    // Makes the program's part of the shown chart that this copy lacks as updateFromDocument made
    // it: the time axis and each series of a channel, with the axes of its units. A chart file
    // keeps the series of every workout it was shown with, each new one placed among the
    // program's series in the order of their channels.
    void takeProgramsPartOf(VXPanelConfig const& shown) override;

private:
    // The series of the expression, appended as new when missing, set as the program sets it.
    DataSeries::iterator defaultSeries(std::string const& expression);
    // The axes of a default series' units, as a new axis of the program's is made.
    void defaultAxes(VXDataSeriesConfig const& series);
};
