#pragma once

#include "data/VXDataFrame.h"

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// What the range calculations share: windows, slices and time steps.
namespace calchelpers {

constexpr double NA = DBL_MAX;

bool isAvailable(double x);
// The range has a start and a length, and the length is not almost zero.
bool hasWindow(VXWorkoutRangeItem const* range);
using Slice = std::shared_ptr<VXDataFrame const>;

// The frame cut to the window; null when the frame has no elapsed time. Within a SliceScope the
// slices of one frame and window are made once and shared.
Slice sliceFrame(VXDataFrame const* frame, double from, double length);
// The frame of the workout that holds the channel, cut to the window; null without such a frame.
Slice sliceChannel(VXWorkoutDocument const& workout, std::string const& channel, double from, double length);

// While it lives, slices on the calling thread are kept and shared (one range update cuts the
// same frame to the same window many times).
class SliceScope {
public:
    SliceScope();
    ~SliceScope();
    SliceScope(SliceScope const&) = delete;
    SliceScope& operator=(SliceScope const&) = delete;

    struct Entry {
        VXDataFrame const* frame;
        double from;
        double length;
        Slice slice;
    };

private:
    std::vector<Entry> _entries;
    SliceScope* _outer;
    friend Slice sliceFrame(VXDataFrame const* frame, double from, double length);
};
// The time-weighted average of the channel over the window: 0 without a frame holding it, NA
// without an available value.
double averageOver(VXWorkoutDocument const& workout, std::string const& channel, double from, double length);
// The time since the previous sample for each row of an elapsed-time vector (row 0 against the
// row before the slice); NA where either time is not available. Time running backwards gives
// steps of 0 until it passes the latest time seen again.
void timeSteps(VXVector const& time, std::vector<double>& steps);
// First and last available value; NA when there is none.
double firstAvailable(VXVector const& vector);
double lastAvailable(VXVector const& vector);

} // namespace calchelpers
