#include "workout/VXWorkoutDocument.h"

#include "import/VXSampleColumns.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXJSON.h"
#include "runtime/VXReader.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cmath>

using vxunits::kNA;

// The sync hands over the service's workout object with "detaildata" holding the detail-data
// reply. Of the object: the start ("startTime", else "workoutDay"), "title", "description" and
// "workoutTypeValueId". Samples and laps come from "flatSamples" (a "channelSet" of names and
// "samples", each a "millisecondOffset" and "values" in channel order; metres, metres per second)
// and "lapsStats" ("begin" and "end" in milliseconds, "name"). That layout is unconfirmed, so
// whatever else the detail data hold is passed over.
namespace {

// A number, or the not-available value for null, other kinds and non-finite numbers.
double numberOrNA(json::Value const& value)
{
    if (!value.IsNumeric())
        return kNA;
    double const x = value.ToDouble();
    return std::isfinite(x) ? x : kNA;
}

json::Value const& member(json::Value const& object, char const* name)
{
    static json::Value const null;
    return object.GetType() == json::ObjectVal ? object[name] : null;
}

std::string text(json::Value const& object, char const* name)
{
    json::Value const& value = member(object, name);
    return value.GetType() == json::StringVal ? value.ToString() : std::string();
}

bool startFrom(json::Value const& workout, VXDateTime& result)
{
    for (char const* name : {"startTime", "workoutDay"}) {
        std::string const when = text(workout, name);
        VXDateTime parsed;
        if (!when.empty() && parsed.setDateTimeFromISOString(when)) {
            result = parsed;
            return true;
        }
    }
    return false;
}

struct ServiceChannel {
    char const* name;
    std::string const* channel;
    double scale;
};

ServiceChannel const kChannels[] = {
    {"Power", &kPOWER, 1},           {"HeartRate", &kHEARTRATE, 1},   {"Cadence", &kCADENCE, 1},
    {"Speed", &kSPEED, 3.6},         {"Distance", &kDISTANCE, 0.001}, {"Elevation", &kALTITUDE, 1},
    {"Temperature", &kTEMPERATURE, 1}, {"Latitude", &kLATITUDE, 1},   {"Longitude", &kLONGITUDE, 1},
    {"Torque", &kTORQUE, 1},
};

} // namespace

bool workoutDateTimeFromJSON(VXReader& reader, VXDateTime& dateTime)
{
    std::string bytes;
    reader.readAll(bytes);
    json::Value const workout = json::Deserialize(bytes);
    return workout.GetType() == json::ObjectVal && startFrom(workout, dateTime);
}

bool VXWorkoutDocument::loadDocumentJSON(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    std::string bytes;
    reader->readAll(bytes);
    json::Value const workout = json::Deserialize(bytes);
    json::Value const& detail = member(workout, "detaildata");
    if (workout.GetType() != json::ObjectVal || detail.GetType() != json::ObjectVal) {
        if (VXPlatform* app = theVXPlatform())
            app->log("Bad json loading document %s.", reader->path().c_str());
        if (workout.GetType() != json::ObjectVal)
            error = translate("The file is not a workout of the training-log service: it holds no JSON object.");
        else
            error = translate("The file is not a workout of the training-log service: it has no \"detaildata\" object.");
        return false;
    }

    VXDateTime start;
    if (startFrom(workout, start))
        setDateTimeX(start);
    setWorkoutTitle(text(workout, "title"));
    setDescription(text(workout, "description"));
    json::Value const& type = member(workout, "workoutTypeValueId");
    if (type.GetType() == json::IntVal) {
        static std::string const* const sports[] = {nullptr,      &sportSWIM,  &sportROADBIKE,     &sportRUN,
                                                     &sportOTHER, &sportOTHER, &sportROADBIKE,     &sportDAYOFF,
                                                     &sportMOUNTAINBIKE, &sportSTRENGTH, &sportOTHER, &sportXCSKI,
                                                     &sportROW,   &sportWALK};
        int const id = type.ToInt();
        setSportType(id > 0 && id < 14 ? *sports[id] : sportOTHER);
        if (id == 6)
            addTag("Race");
    }

    json::Value const& flat = member(detail, "flatSamples");
    json::Value const& channelSet = member(flat, "channelSet");
    json::Value const& samples = member(flat, "samples");
    if (channelSet.GetType() == json::ArrayVal && samples.GetType() == json::ArrayVal) {
        // Column i of every sample's values goes to the channel named at i; unknown names are
        // passed over.
        std::vector<ServiceChannel const*> columns;
        for (json::Value const& name : channelSet.ToArray()) {
            ServiceChannel const* found = nullptr;
            if (name.GetType() == json::StringVal) {
                for (ServiceChannel const& c : kChannels) {
                    if (name.ToString() == c.name)
                        found = &c;
                }
            }
            columns.push_back(found);
        }
        VXSampleColumns rows;
        for (json::Value const& sample : samples.ToArray()) {
            double const ms = numberOrNA(member(sample, "millisecondOffset"));
            if (ms == kNA || ms < 0 || (rows.rows() > 0 && !(ms / 1000 > rows.lastTime())))
                continue; // times only go forward
            rows.addRow(ms / 1000);
            json::Value const& values = member(sample, "values");
            if (values.GetType() != json::ArrayVal)
                continue;
            json::Array const& array = values.ToArray();
            for (size_t i = 0; i < columns.size() && i < array.size(); ++i) {
                if (!columns[i])
                    continue;
                // A null stays not available at its own time: never 0, never dropped.
                double const v = numberOrNA(array[static_cast<unsigned long>(i)]);
                rows.set(*columns[i]->channel, v == kNA ? kNA : v * columns[i]->scale);
            }
        }
        rows.addFrameTo(*this);
    }

    json::Value const& laps = member(detail, "lapsStats");
    if (laps.GetType() == json::ArrayVal) {
        // Device laps as the FIT import makes them: numbered as made, none without length.
        unsigned made = 0;
        for (json::Value const& lap : laps.ToArray()) {
            double const begin = numberOrNA(member(lap, "begin"));
            double const end = numberOrNA(member(lap, "end"));
            if (begin == kNA || end == kNA || begin < 0 || !(end > begin))
                continue;
            std::string name = text(lap, "name");
            if (name.empty())
                name = stringFormat("Lap %u", made + 1);
            auto* range = new VXWorkoutRangeItem(name, uniqueRangeTag(), begin / 1000, (end - begin) / 1000, false);
            range->addTag(rDEVICE);
            if (addWorkoutRange(range))
                ++made;
            else
                delete range;
        }
    }
    updateWorkoutRangeList();
    return true;
}
