/*
 * Builds the ZRM XML for one workout as a tinyxml2 tree and prints it to a string. loadDocument
 * must come first: it creates the root and the workout element under which the add methods hang
 * their parts. exportDoc then runs those methods in the order in which the elements appear in the
 * text, and gives an empty string if one of them fails. The document member owns the nodes, so the
 * element pointers hold as long as the exporter lives.
 */
#include "import/VXZRMExporter.h"

#include "runtime/VXWriter.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <charconv>

using vxunits::kNA;

namespace {

constexpr char kNamespace[] = "http://www.quenlor.com/ZRM/1/0";

struct SportText {
    std::string const* sport;
    char const* text;
};

} // namespace

// With entity processing on, the printer escapes characters such as & and < in titles and names.
VXZRMExporter::VXZRMExporter() : _document(true, tinyxml2::PRESERVE_WHITESPACE) {}

VXZRMExporter::~VXZRMExporter() = default;

std::string VXZRMExporter::fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with a sign, the point and the
    // default 6 decimals it needs 317 characters. Should a result not fit, the text is "0".
    char buffer[400];
    auto const [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

// Call once per exporter, as each call links another root. The workout is only pointed to and has
// to outlive exportDoc; a null one makes the export come out empty.
void VXZRMExporter::loadDocument(VXWorkoutDocument* workout)
{
    _workout = workout;
    _root = _document.NewElement("zrm");
    _document.LinkEndChild(_root);
    _root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    // The attribute pairs a namespace with the place of its schema, separated by a space, which is
    // why the namespace appears twice.
    _root->SetAttribute("xsi:schemaLocation", (std::string(kNamespace) + " " + kNamespace + "/zrm.xsd").c_str());
    _root->SetAttribute("version", "1.0");
    _root->SetAttribute("creator", "ZYL");
    _root->SetAttribute("xmlns", kNamespace);
    _workoutElement = _document.NewElement("workout");
    _root->LinkEndChild(_workoutElement);
}

std::string VXZRMExporter::exportDoc()
{
    // Every step runs whatever the earlier ones gave.
    bool ok = addAthlete();
    // The call stands left of &&, since the other way round an earlier failure would short-circuit
    // it.
    ok = addSport() && ok;
    ok = addTitle() && ok;
    ok = addWorkoutCode() && ok;
    ok = addDevice() && ok;
    ok = addTime() && ok;
    ok = addSummary() && ok;
    ok = addSegments() && ok;
    ok = addSamples() && ok;
    if (!ok)
        return std::string();
    tinyxml2::XMLPrinter printer(nullptr, false, 0);
    _document.Accept(&printer);
    // CStrSize counts the terminating zero, so the text is one shorter and a size of 1 means
    // nothing was printed.
    int const size = printer.CStrSize();
    return size > 1 ? std::string(printer.CStr(), static_cast<size_t>(size - 1)) : std::string();
}

// The element is not yet in the tree; the caller has to link it where it belongs.
tinyxml2::XMLElement* VXZRMExporter::newTextElement(char const* name, std::string const& text)
{
    tinyxml2::XMLElement* element = _document.NewElement(name);
    element->LinkEndChild(_document.NewText(text.c_str()));
    return element;
}

bool VXZRMExporter::addTextElement(char const* name, std::string const& text)
{
    if (!_workoutElement || !_workout)
        return false;
    _workoutElement->LinkEndChild(newTextElement(name, text));
    return true;
}

bool VXZRMExporter::addAthlete()
{
    if (!_workoutElement || !_workout)
        return false;
    tinyxml2::XMLElement* athlete = _document.NewElement("athlete");
    athlete->LinkEndChild(newTextElement("name", _workout->athleteFirstName() + " " + _workout->athleteLastName()));
    _workoutElement->LinkEndChild(athlete);
    return true;
}

bool VXZRMExporter::addSport()
{
    if (!_workoutElement || !_workout)
        return false;
    // These texts are the ones sportFromText recognises on import. "Other" needs no row there,
    // because unknown text already becomes sportOTHER.
    SportText const table[] = {{&sportROADBIKE, "Bike"}, {&sportMOUNTAINBIKE, "Mountain Bike"},
                               {&sportRUN, "Run"},       {&sportWALK, "Walk"},
                               {&sportSWIM, "Swim"},     {&sportDAYOFF, "Day Off"},
                               {&sportSTRENGTH, "Strength"}, {&sportXCSKI, "XC Ski"},
                               {&sportROW, "Rowing"}};
    std::string const sport = _workout->sportType();
    char const* text = "Other";
    for (SportText const& row : table) {
        if (sport == *row.sport) {
            text = row.text;
            break;
        }
    }
    return addTextElement("sportType", text);
}

bool VXZRMExporter::addTitle()
{
    // _workout is tested here as well, because the argument is evaluated before addTextElement can
    // make its own check.
    return _workout && addTextElement("title", _workout->workoutTitleNoDefault());
}

bool VXZRMExporter::addWorkoutCode()
{
    return _workout && addTextElement("code", _workout->workoutCode());
}

bool VXZRMExporter::addDevice()
{
    if (!_workoutElement || !_workout)
        return false;
    tinyxml2::XMLElement* device = _document.NewElement("device");
    device->SetAttribute("id", "");
    device->LinkEndChild(newTextElement("make", _workout->deviceMake()));
    device->LinkEndChild(newTextElement("model", _workout->deviceModel()));
    _workoutElement->LinkEndChild(device);
    return true;
}

bool VXZRMExporter::addTime()
{
    return _workout && addTextElement("time", _workout->dateTime().displayISO());
}

bool VXZRMExporter::addSummary()
{
    if (!_workoutElement || !_workout)
        return true;
    // The cast gives null when no range has the tag or it is of another type. Such a workout, or
    // one of zero length, is written without a summary and the export still succeeds.
    auto const* all = dynamic_cast<VXWorkoutRangeItem const*>(_workout->findRangeByTag(rALL));
    if (all && !almostEqual(all->length(), 0))
        _workoutElement->LinkEndChild(getMetricSummary(all));
    return true;
}

bool VXZRMExporter::addSegments()
{
    if (!_workoutElement || !_workout)
        return false;
    for (auto it = _workout->beginRange(); it != _workout->endRange(); ++it) {
        VXWorkoutRangeItem const* range = *it;
        // Ranges with neither tag, which the program may hold for other purposes, stay out of the
        // file.
        if (!range->hasTag(rUSER) && !range->hasTag(rDEVICE))
            continue;
        tinyxml2::XMLElement* segment = _document.NewElement("segment");
        segment->LinkEndChild(newTextElement("name", range->displayName()));
        segment->LinkEndChild(getMetricSummary(range));
        _workoutElement->LinkEndChild(segment);
    }
    return true;
}

tinyxml2::XMLElement* VXZRMExporter::getMetricSummary(VXWorkoutRangeItem const* range)
{
    tinyxml2::XMLElement* summary = _document.NewElement("summarydata");
    // A start that is a hair below zero would print as "-0.000000", so near-zero values become
    // exactly 0.
    double const from = almostEqual(range->from(), 0) ? 0 : range->from();
    summary->LinkEndChild(newTextElement("beginning", fixed(from)));
    summary->LinkEndChild(newTextElement("duration", fixed(range->length())));
    double stopped = 0;
    double const recording = range->recordingDuration();
    // Stopped time is what the length has beyond the recording: 3600 with 3500.5 recorded gives
    // 99.5. Differences under a millisecond count as rounding and leave 0, as does an unknown
    // recording duration.
    if (recording != kNA && range->length() - recording >= 0.001)
        stopped = range->length() - recording;
    summary->LinkEndChild(newTextElement("durationstopped", fixed(stopped)));
    if (range->distance() != kNA)
        summary->LinkEndChild(newTextElement("dist", fixed(range->distance() * 1000)));
    return summary;
}
