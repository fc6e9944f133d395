#pragma once

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXDate.h"

#include <memory>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXDocumentBase;
class VXExpressionParser;
class VXRangeItemBase;

// Helpers shared by the statistics functions of the expression language.
namespace exprstats {

constexpr double NA = VXVector::notAvailable;

inline VXVector const* vectorOf(VXDataFrame const* frame, std::string const& name)
{
    return frame ? frame->vectorByName(name) : nullptr;
}

// A one-element text vector.
inline VXVector unitVector(std::string const& tag)
{
    return VXVector::repV(1, tag);
}

// Element 0 of a units vector as text ("--" for an empty one).
inline std::string firstUnit(VXVector const& units)
{
    return units.stringValue(0);
}

// True for a units vector of exactly one text.
inline bool usableUnits(VXVector const* units)
{
    return units && units->length() == 1 && units->hasStrings();
}

// An array of doubles borrowed from a pool of the calling thread for the length of a call. Fresh
// arrays of a long series cost a page fault per page on every call; borrowed ones are warm.
// Very large arrays go back to the system.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(Scratch const&) = delete;
    Scratch& operator=(Scratch const&) = delete;

    std::vector<double>& operator*() { return *_array; }
    std::vector<double>* operator->() { return _array.get(); }

private:
    std::unique_ptr<std::vector<double>> _array;
};

// A new vector of doubles (multiplier 1) holding exactly these values; infinities and NaN
// become not available.
VXVector numberVector(std::vector<double> const& values);
VXVector numberVector(double const* values, size_t n);

// Per element: available (1) or not (0). A number is available unless it is the not-available
// value; a text unless it is "--". values receives the numbers (not available for texts).
void readAvailable(VXVector const& v, std::vector<double>& values, std::vector<unsigned char>& available);

// The step of x that ends at each of its first n elements (what VXVector::delta gives), read in
// bulk; not available past the end of x.
void xSteps(VXVector const& x, unsigned int n, std::vector<double>& steps);

// Adds a step to a bin's sum; a not-available step leaves the sum not available for good.
inline void addStep(double& sum, double step)
{
    sum = sum == NA || step == NA ? NA : sum + step;
}

// A frame of one number and its unit tag.
VXDataFrame* numberFrame(double value, std::string const& unit);
// The validate-only shape: an empty "y" and the unit tag.
VXDataFrame* emptyFrame(std::string const& unit);

} // namespace exprstats

// What the statistics functions need of the documents an expression is evaluated for. Each
// answer is "none" when the document or range item is absent or of another kind.
namespace exprdocs {

// Start and length of the range item; not available without one.
double rangeStart(VXRangeItemBase const* range);
double rangeLength(VXRangeItemBase const* range);
// Tag of the units in which the home document shows elapsed time.
std::string homeElapsedTimeTag();
// Tag of the units in which the document shows elapsed time; without a document the home
// document's.
std::string elapsedTimeTag(VXDocumentBase* document);
// 1 when the workout carries the tag, 0 when not, -1 when the document is no workout.
int workoutHasTag(VXDocumentBase* document, std::string const& lowerCaseTag);

// The athlete whose training levels apply: the parent of a workout, or the athlete itself.
struct LevelSubject {
    VXAthleteDocument* athlete = nullptr;
    bool hasWorkout = false;
    VXDate workoutDate;
    double rangeStart = exprstats::NA;
    double rangeLength = exprstats::NA;
};
LevelSubject levelSubject(VXDocumentBase* document, VXRangeItemBase const* range);

} // namespace exprdocs

// Training-level lookups and level bins, given the athlete found for the expression.
namespace exprlevels {

enum class Lookup { From, To, Name };

// "levelfrom", "levelto" and "levelname": a new frame, or null with the error text set.
VXDataFrame* level(VXExpressionParser const& parser, std::string& errorText, exprdocs::LevelSubject const& subject,
                   VXDataFrame const* scheme, VXDataFrame const* number, Lookup lookup);

// "bin" by the levels of a scheme (validate-only mode is handled by the caller).
VXDataFrame* levelBins(std::string& errorText, exprdocs::LevelSubject const& subject, VXVector const& y,
                       VXVector const& x, std::string const& unitsx, VXVector const& key);

} // namespace exprlevels
