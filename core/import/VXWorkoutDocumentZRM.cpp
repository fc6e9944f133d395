/*
 * Reads a ZRM workout, which is XML text, into a workout document, or only its start time for
 * callers that need no more. Both entry points read all the bytes, pass them through parseZRM and
 * go on from the root it has checked. The full load then fills the header fields, turns segments
 * into ranges and collects samples as rows of a VXSampleColumns, which goes to the document as a
 * frame at the end. Absent or unreadable elements are passed over; the load fails only on a null
 * reader, empty bytes, bad XML or a wrong root.
 */
#include "workout/VXWorkoutDocument.h"

#include "import/VXSampleColumns.h"
#include "runtime/VXReader.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>

using vxunits::kNA;

namespace {

// The number an element holds, read the same in every locale; false for anything else.
bool elementNumber(tinyxml2::XMLElement const* element, double& value)
{
    char const* text = element ? element->GetText() : nullptr;
    if (!text)
        return false;
    // from_chars takes neither leading blanks nor a plus sign, and the documents here keep white
    // space, so both are stripped first: " +12.5 " is read as 12.5.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '+')
        ++text;
    char const* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    // The number has to fill the whole text, so "12 bpm" is refused, and isfinite turns away "inf"
    // and "nan", which from_chars accepts. For "12 bpm" value has already been overwritten with
    // 12, so callers must go by the return value.
    auto const [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// Gives an empty string for a null parent, an absent child or a child without text, so callers can
// pass the result of FirstChildElement straight in.
std::string elementText(tinyxml2::XMLElement const* parent, char const* name)
{
    tinyxml2::XMLElement const* element = parent ? parent->FirstChildElement(name) : nullptr;
    char const* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// The whole text must match, case included; text without a row, "Other" among them, becomes
// sportOTHER. The table has to agree with the one in VXZRMExporter::addSport, or an exported sport
// comes back as a different one.
std::string sportFromText(std::string const& text)
{
    struct Row {
        char const* text;
        std::string const* sport;
    };
    Row const rows[] = {{"Bike", &sportROADBIKE}, {"Mountain Bike", &sportMOUNTAINBIKE}, {"Run", &sportRUN},
                        {"Walk", &sportWALK},     {"Swim", &sportSWIM},                 {"Day Off", &sportDAYOFF},
                        {"Strength", &sportSTRENGTH}, {"XC Ski", &sportXCSKI},          {"Rowing", &sportROW}};
    for (Row const& row : rows) {
        if (text == row.text)
            return *row.sport;
    }
    return sportOTHER;
}

// "yyyy-mm-ddThh:mm:ss" with optional ".mmm"; false when it does not parse.
bool parseTime(std::string const& text, VXDateTime& result)
{
    // Parsing into a local leaves result untouched when the text is refused.
    VXDateTime parsed;
    if (!parsed.setDateTimeFromISOString(text) || parsed.year() <= 1901)
        return false;
    unsigned millisecond = 0;
    // The search starts behind the ten characters of the date. The digits weigh 100, 10 and 1, so
    // ".25" gives 200 + 50 = 250, and ".1239" gives 123 because scale reaches 0 after the third
    // digit.
    size_t const point = text.find('.', 10);
    if (point != std::string::npos) {
        unsigned scale = 100;
        for (size_t i = point + 1; i < text.size() && scale > 0 && text[i] >= '0' && text[i] <= '9'; ++i) {
            millisecond += static_cast<unsigned>(text[i] - '0') * scale;
            scale /= 10;
        }
    }
    result = VXDateTime(parsed.year(), parsed.month(), parsed.day(), parsed.hour(), parsed.minute(), parsed.second(),
                        millisecond);
    return true;
}

// On true the document has a root element, which both callers dereference without a test; on false
// error holds a translated message.
bool parseZRM(std::string const& bytes, tinyxml2::XMLDocument& document, std::string& error)
{
    if (bytes.empty()) {
        error = translate("File is empty.");
        return false;
    }
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = translate("Invalid file contents, unable to parse XML.");
        return false;
    }
    tinyxml2::XMLElement const* root = document.RootElement();
    // The same rule as the format detection, in every locale.
    if (!root || !asciiEqualNoCase(root->Name(), "zrm")) {
        error = translate("Missing zrm root.");
        return false;
    }
    return true;
}

} // namespace

// Parses the whole file for this one value and drops the error text. Unlike loadDocumentZRM it
// does not rewind the reader.
bool workoutDateTimeFromZRM(VXReader& reader, VXDateTime& dateTime)
{
    std::string bytes;
    reader.readAll(bytes);
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string error;
    if (!parseZRM(bytes, document, error))
        return false;
    return parseTime(elementText(document.RootElement()->FirstChildElement("workout"), "time"), dateTime);
}

bool VXWorkoutDocument::loadDocumentZRM(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    std::string bytes;
    reader->readAll(bytes);
    reader->rewind();
    // Stored before parsing, so the document keeps the bytes it was given even when they turn out
    // not to be ZRM.
    setOriginalFile("zrm", bytes);

    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parseZRM(bytes, document, error))
        return false;
    // A zrm root without a workout still counts as loaded; the document just gets no fields,
    // ranges or samples from it.
    tinyxml2::XMLElement const* workout = document.RootElement()->FirstChildElement("workout");
    if (!workout)
        return true;

    setSportType(sportFromText(elementText(workout, "sportType")));
    setWorkoutTitle(elementText(workout, "title"));
    setWorkoutCode(elementText(workout, "code"));
    tinyxml2::XMLElement const* device = workout->FirstChildElement("device");
    setDeviceMake(elementText(device, "make"));
    setDeviceModel(elementText(device, "model"));
    VXDateTime start;
    if (parseTime(elementText(workout, "time"), start))
        setDateTimeX(start);
    if (tinyxml2::XMLElement const* notes = workout->FirstChildElement("notes"); notes && notes->GetText())
        parseOldNotes(notes->GetText());

    for (auto const* segment = workout->FirstChildElement("segment"); segment;
         segment = segment->NextSiblingElement("segment")) {
        tinyxml2::XMLElement const* summary = segment->FirstChildElement("summarydata");
        double from = 0, length = 0;
        // Both numbers must be readable and not negative; otherwise only this segment is skipped
        // and the next ones still load.
        if (!summary || !elementNumber(summary->FirstChildElement("beginning"), from) ||
            !elementNumber(summary->FirstChildElement("duration"), length) || from < 0 || length < 0)
            continue;
        auto* range = new VXWorkoutRangeItem(elementText(segment, "name"), uniqueRangeTag(), from, length, true);
        // rDEVICE is one of the two tags VXZRMExporter::addSegments looks for, so an imported
        // range can be written out as a segment again.
        range->addTag(rDEVICE);
        // The document owns the range once addWorkoutRange returns true; a refused one still
        // belongs to this loop.
        if (!addWorkoutRange(range))
            delete range;
    }

    // A sample's values hold at the time the next sample gives as its offset; the last sample's
    // own time is written nowhere, so it takes one more step of the same length.
    std::vector<tinyxml2::XMLElement const*> samples;
    for (auto const* sample = workout->FirstChildElement("sample"); sample; sample = sample->NextSiblingElement("sample"))
        samples.push_back(sample);
    VXSampleColumns columns;
    double previousOffset = 0, previousTime = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double time = 0;
        // Offsets 0, 1 and 2 give rows at 1, 2 and 3: the last time is 2 plus the step 2 - 1. A
        // lone sample has no step to repeat and lands at 1. A sample followed by one without a
        // readable offset has no time and is dropped.
        if (i + 1 < samples.size()) {
            if (!elementNumber(samples[i + 1]->FirstChildElement("timeoffset"), time))
                continue;
        } else {
            double const step = previousTime - previousOffset;
            time = previousTime + (step > 0 ? step : 1);
        }
        if (columns.rows() > 0 && !(time > columns.lastTime()))
            continue; // times only go forward
        // Moved on only for accepted rows, so a dropped sample does not distort the step used for
        // the last one.
        previousOffset = previousTime;
        previousTime = time;
        columns.addRow(time);
        bool pedalSmoothnessSeen = false;
        // Held until all elements are read, because pwrright may stand before pwr.
        double power = kNA, rightPower = kNA;
        for (auto const* e = samples[i]->FirstChildElement(); e; e = e->NextSiblingElement()) {
            double v = 0;
            if (!elementNumber(e, v))
                continue;
            std::string const name = e->Name();
            // Several values change unit on the way in: spd 10 becomes 36, dist 1500 becomes 1.5.
            // Names without a branch, such as timeoffset, are ignored.
            if (name == "hr")
                columns.set(kHEARTRATE, v);
            else if (name == "spd")
                columns.set(kSPEED, v * 3.6);
            else if (name == "pwr")
                columns.set(kPOWER, power = v);
            else if (name == "torq")
                columns.set(kTORQUE, v);
            else if (name == "cad")
                columns.set(kCADENCE, v);
            else if (name == "dist")
                columns.set(kDISTANCE, v / 1000);
            else if (name == "lat")
                columns.set(kLATITUDE, v);
            else if (name == "lon")
                columns.set(kLONGITUDE, v);
            else if (name == "alt")
                columns.set(kALTITUDE, v);
            else if (name == "temp")
                columns.set(kTEMPERATURE, v);
            else if (name == "pwrright")
                rightPower = v;
            else if (name == "torque_effectiveness_left")
                columns.set(kTELEFT, v / 100);
            else if (name == "torque_effectiveness_right")
                columns.set(kTERIGHT, v / 100);
            else if (name == "pedal_smoothness_left")
                columns.set(kPSLEFT, v / 100);
            else if (name == "pedal_smoothness_right")
                columns.set(kPSRIGHT, v / 100);
            else if (name == "vertical_oscillation")
                columns.set(kVERTICALOSCILLATION, v);
            else if (name == "stance_time")
                columns.set(kSTANCETIME, v * 1000);
            else if (name == "smoothness") {
                // The first is the pedal smoothness, a second one the running smoothness.
                columns.set(pedalSmoothnessSeen ? kRUNSMOOTHNESS : kPEDALSMOOTHNESS, v);
                pedalSmoothnessSeen = true;
            }
        }
        // The balance is the right side's share of the power: pwrright 120 with pwr 240 gives 0.5.
        // Zero power has no share, and the test also keeps the division defined.
        if (rightPower != kNA && power != kNA && power > 0)
            columns.set(kPOWERBALANCE, rightPower / power);
    }
    columns.addFrameTo(*this);
    updateWorkoutRangeList();
    return true;
}
