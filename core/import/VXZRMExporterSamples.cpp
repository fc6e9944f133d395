/*
 * Writes the samples of a workout by merging its channels, which may lie in different frames with
 * different time vectors. Each channel has a cursor; every round takes the earliest unread time,
 * collects the values found there and moves those cursors on. The values become text first and are
 * then written in the order of kRows, under the offset of the step before. Channels without a row
 * in kRows are not written, though their times still take part in the merge.
 */
#include "import/VXZRMExporter.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <cmath>
#include <map>

using vxunits::kNA;

namespace {

// The merge cursor of one channel: its frame's time vector, its values, the next unread index.
struct ChannelInfo {
    // Both vectors belong to the workout's frames, so the frames must not change while the merge
    // runs.
    VXVector const* time = nullptr;
    VXVector const* values = nullptr;
    uint32_t index = 0;
};

// The sample's elements in the order they are written; two channels share "smoothness".
struct SampleRow {
    std::string const* channel;
    char const* element;
};

// The order matters for "smoothness": the import takes the first one in a sample as pedal
// smoothness and the second as running smoothness.
SampleRow const kRows[] = {
    {&kHEARTRATE, "hr"},
    {&kSPEED, "spd"},
    {&kPOWER, "pwr"},
    {&kTORQUE, "torq"},
    {&kCADENCE, "cad"},
    {&kDISTANCE, "dist"},
    {&kLATITUDE, "lat"},
    {&kLONGITUDE, "lon"},
    {&kALTITUDE, "alt"},
    {&kTEMPERATURE, "temp"},
    {&kPOWERBALANCE, "pwrright"},
    {&kTELEFT, "torque_effectiveness_left"},
    {&kTERIGHT, "torque_effectiveness_right"},
    {&kPSLEFT, "pedal_smoothness_left"},
    {&kPSRIGHT, "pedal_smoothness_right"},
    {&kPEDALSMOOTHNESS, "smoothness"},
    {&kVERTICALOSCILLATION, "vertical_oscillation"},
    {&kSTANCETIME, "stance_time"},
    {&kRUNSMOOTHNESS, "smoothness"},
};

} // namespace

bool VXZRMExporter::addSamples()
{
    if (!_workoutElement || !_workout)
        return false;

    std::vector<std::string> names;
    _workout->vectorNames(names);
    std::map<std::string, ChannelInfo> channels;
    for (std::string const& name : names) {
        // Time is the axis of each frame, not a channel of its own.
        if (name == kTIME)
            continue;
        VXDataFrame const* frame = static_cast<VXWorkoutDocument const*>(_workout)->findVector(name);
        if (!frame)
            continue;
        VXVector const* time = frame->vectorByName(kTIME);
        VXVector const* values = frame->vectorByName(name);
        if (!time || !values)
            continue;
        channels[name] = ChannelInfo{time, values, 0};
    }
    // Taken from the same frame as the balance, so one row index serves both vectors.
    VXVector const* balancePower = nullptr;
    if (VXDataFrame const* frame = static_cast<VXWorkoutDocument const*>(_workout)->findVector(kPOWERBALANCE))
        balancePower = frame->vectorByName(kPOWER);

    // Heart rate at 1 and 2 with power at 1 and 3 gives three samples: offset 0 with both, offset
    // 1 with hr, offset 2 with pwr.
    double previous = 0;
    std::map<std::string, std::string> step;
    for (;;) {
        // kNA doubles as the starting minimum, which relies on it comparing greater than real
        // times; if it is still there after the search, all channels are used up.
        double stepTime = kNA;
        for (auto const& [name, info] : channels) {
            if (info.index < info.time->length()) {
                double const t = info.time->value(info.index);
                if (t < stepTime)
                    stepTime = t;
            }
        }
        if (stepTime == kNA)
            break;

        step.clear();
        for (auto& [name, info] : channels) {
            // Times that differ by no more than almostEqual allows share one sample instead of
            // making two.
            if (info.index >= info.time->length() || !almostEqual(info.time->value(info.index), stepTime))
                continue;
            // The cursor moves before the NA test, so a missing value is stepped over and cannot
            // hold up the loop.
            uint32_t const i = info.index++;
            if (info.values->isNA(i))
                continue;
            double const v = info.values->value(i);
            std::string text;
            bool made = true;
            // Units are turned back into those of the file: speed 36 is written as "10.000000" and
            // distance 1.5 as "1500.000000". Negative heart rates become 0 before the unsigned
            // conversion.
            if (name == kHEARTRATE)
                text = stringFormat("%u", v > 0 ? roundToUnsigned(v) : 0u);
            else if (name == kSPEED)
                text = fixed(v / 3.6);
            else if (name == kPOWER)
                text = stringFormat("%d", roundToInt(v));
            else if (name == kCADENCE)
                text = stringFormat("%u", roundToUnsigned(v));
            else if (name == kDISTANCE)
                text = fixed(v * 1000);
            else if (name == kLATITUDE || name == kLONGITUDE)
                text = fixed(v, 7);
            else if (name == kPOWERBALANCE) {
                // The file holds the right side's power, not its share: a balance of 0.48 at 250
                // gives "120.000000". Without a power value in that row the element is left out.
                made = balancePower && !balancePower->isNA(i);
                if (made)
                    text = fixed(roundToDouble(v * balancePower->value(i), 0));
            } else {
                made = false;
                for (SampleRow const& row : kRows) {
                    if (name == *row.channel) {
                        made = true;
                        break;
                    }
                }
                if (made)
                    text = fixed(v);
            }
            if (made)
                step[name] = text;
        }

        if (!step.empty()) {
            tinyxml2::XMLElement* sample = _document.NewElement("sample");
            sample->LinkEndChild(newTextElement("timeoffset", fixed(previous)));
            for (SampleRow const& row : kRows) {
                auto const found = step.find(*row.channel);
                if (found != step.end())
                    sample->LinkEndChild(newTextElement(row.element, found->second));
            }
            _workoutElement->LinkEndChild(sample);
        }
        // A sample carries the time of the step before it, which is why the first one has offset
        // 0.
        previous = stepTime;
    }
    return true;
}
