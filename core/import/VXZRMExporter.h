#pragma once

#include "import/VXDocumentExporter.h"

#include <tinyxml2.h>

#include <string>

class VXWorkoutRangeItem;

// Writes one workout as a ZRM workout XML text: athlete, sport, title, code, device, start, the
// whole-workout summary, one segment per user or device range and one sample per time step.
class VXZRMExporter final : public VXDocumentExporter {
public:
    VXZRMExporter();
    ~VXZRMExporter();
    VXZRMExporter(VXZRMExporter const&) = delete;
    VXZRMExporter& operator=(VXZRMExporter const&) = delete;

    void loadDocument(VXWorkoutDocument* workout) override;
    std::string exportDoc() override;

    bool addAthlete();
    bool addSport();
    bool addTitle();
    bool addWorkoutCode();
    bool addDevice();
    bool addTime();
    bool addSummary();
    bool addSegments();
    bool addSamples();

    // A new unattached "summarydata" element for the range.
    tinyxml2::XMLElement* getMetricSummary(VXWorkoutRangeItem const* range);

    // "%f" as the C locale writes it, whatever the thread's locale.
    static std::string fixed(double value, int decimals = 6);

private:
    bool addTextElement(char const* name, std::string const& text);
    tinyxml2::XMLElement* newTextElement(char const* name, std::string const& text);

    VXWorkoutDocument* _workout = nullptr;
    tinyxml2::XMLDocument _document;
    tinyxml2::XMLElement* _root = nullptr;
    tinyxml2::XMLElement* _workoutElement = nullptr;
};
