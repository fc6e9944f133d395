#pragma once

#include <memory>
#include <string>
#include <vector>

class QImage;
class VXPanelConfig;

// The chart library a new data store starts with: one chart file for every name of the home
// document's default chart lists, made with the chart model at build time and shipped in the
// resources as "Default Library", with an "Athlete" and a "Workout" folder.
class BVDefaultLibrary {
public:
    struct Chart {
        std::string level; // the chart's document level
        std::string name;  // its file name in the level's folder
    };

    // Every chart of the library, athlete charts first.
    static std::vector<Chart> charts();
    // The configuration of one of them (null for a name that is not in the library).
    static std::unique_ptr<VXPanelConfig> makeConfig(Chart const& chart);
    // The chart's picture for the chart picker: the library is made before any workout exists,
    // so it shows the chart's series over made-up values.
    static QImage thumbnail(Chart const& chart, VXPanelConfig& config);
    // The folder of a level inside the library ("Athlete", "Workout").
    static std::string levelFolder(std::string const& level);
    // Writes every chart into folder/<level folder>/<name>, each through a temporary file.
    static bool write(std::string const& folder, std::string& error);
};
