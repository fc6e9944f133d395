#pragma once

#include <map>
#include <string>
#include <vector>

class VXDataFrame;
class VXWorkoutDocument;

// Rows of samples collected by an importer, one column per channel, turned into one frame at the
// end. A new row holds the not-available value in every channel until a value is set.
class VXSampleColumns {
public:
    void addRow(double elapsedSeconds);
    // Sets the channel's value in the last row; ignored before the first row.
    void set(std::string const& name, double value);
    unsigned int rows() const { return static_cast<unsigned int>(_time.size()); }
    double lastTime() const { return _time.empty() ? 0 : _time.back(); }
    // Adds a frame with "elapsedtime" and every channel that has a value to the workout. False
    // when there is no row or the workout refused the frame.
    bool addFrameTo(VXWorkoutDocument& workout) const;

private:
    std::vector<double> _time;
    std::map<std::string, std::vector<double>> _columns;
};
