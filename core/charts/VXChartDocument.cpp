/*
 * Manages the panel configuration a chart document shows, the reference copy it is compared with,
 * and the chart's usage record in the home document. A configuration that is replaced or cleared
 * moves to a retired list and is deleted with the document, because other threads may still read
 * it. The reference copy has no such protection and is deleted as soon as it is replaced. Changes
 * are found by comparing the shown configuration with the reference copy.
 */
#include "charts/VXChartDocument.h"

#include "charts/VXPanelConfig.h"
#include "home/VXChartLibraryItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"

#include <array>
#include <typeinfo>

VXChartDocument::VXChartDocument()
{
    // The call is qualified because virtual dispatch does not reach derived classes during
    // construction or destruction.
    VXChartDocument::clearDocument();
}

VXChartDocument::~VXChartDocument()
{
    // This must come before the loop: it moves the shown configuration into the retired list,
    // which the loop then frees.
    VXChartDocument::clearDocument();
    for (VXPanelConfig* config : _retired)
        delete config;
}

bool VXChartDocument::isPanelConfigClass(std::string const& className)
{
    // The plain "VXGraphConfig" is left out on purpose of the check: the loader has to turn it
    // into the athlete or workout kind first, or the chart is refused.
    static std::array<char const*, 13> const names{
        "VXPanelConfig",
        "VXSensorDataPanelConfig",
        "VXMapPanelConfig",
        "VXAthleteConsolePanelConfig",
        "VXWorkoutConsolePanelConfig",
        "VXAthleteSettingsPanelConfig",
        "VXWorkoutSettingsPanelConfig",
        "VXDocumentPanelConfig",
        "VXAthleteGraphConfig",
        "VXWorkoutGraphConfig",
        "VXWorkoutStackedPanelConfig",
        "VXWorkoutHorizontalPanelConfig",
        "VXWorkoutLanesPanelConfig",
    };
    for (char const* name : names)
        if (className == name)
            return true;
    return false;
}

bool VXChartDocument::compareObjects(VXObject const& other) const
{
    try {
        auto const& chart = dynamic_cast<VXChartDocument const&>(other);
        VXPanelConfig const* mine = config();
        VXPanelConfig const* theirs = chart.config();
        // A missing configuration on either side makes the documents unequal, even when both lack
        // one.
        return _documentType == chart._documentType && mine && theirs && *mine == *theirs;
    } catch (std::bad_cast const& e) {
        if (VXDocumentHost* app = theDocumentHost())
            app->log("BAD CAST in VXChartDocument::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

VXChartList* VXChartDocument::linkedCharts(std::string const&, std::string const&)
{
    VXPanelConfig* config = _config.load();
    return config ? &config->linkedCharts() : nullptr;
}

std::string VXChartDocument::documentTitle() const
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->removePathExtension(app->lastPathComponent(absolutePath())) : absolutePath();
}

void VXChartDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    _documentType = xINVALIDDOCUMENT;
    retireConfig(_config.exchange(nullptr));
    delete _originalConfig;
    _originalConfig = nullptr;
}

void VXChartDocument::setPanelConfig(VXPanelConfig* config)
{
    // Without this test, setting the same pointer again would retire a configuration that is still
    // shown, and it would later be retired and deleted a second time.
    if (config == _config.load())
        return;
    // The exchange is atomic, so a concurrent reader gets either the old pointer or the new one,
    // and both stay valid.
    retireConfig(_config.exchange(config));
}

void VXChartDocument::retireConfig(VXPanelConfig* config)
{
    if (!config)
        return;
    std::lock_guard<std::mutex> guard(_retiredMutex);
    try {
        _retired.push_back(config);
    } catch (std::bad_alloc const&) {
        // Not kept, not freed: a reader may still hold it.
    }
}

void VXChartDocument::setOriginalConfig(VXPanelConfig const* config)
{
    // The clone is taken before the old copy is deleted, so passing originalConfig() itself works.
    VXPanelConfig* copy = config ? config->clone() : nullptr;
    // What the program made in the chart as it showed workouts is no edit of the person's, even
    // where the chart's file keeps it from an earlier showing.
    if (VXPanelConfig const* shown = _config.load(); copy && shown)
        copy->takeProgramsPartOf(*shown);
    delete _originalConfig;
    _originalConfig = copy;
}

std::string VXChartDocument::filename() const
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->lastPathComponent(absolutePath()) : absolutePath();
}

bool VXChartDocument::isDifferent() const
{
    VXPanelConfig const* shown = config();
    // With nothing to compare, the chart counts as changed.
    if (!shown || !_originalConfig)
        return true;
    return !(*shown == *_originalConfig);
}

bool VXChartDocument::libraryChart() const
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return false;
    std::string const library = home->chartLibraryDirectory(std::string());
    if (library.empty())
        return false;
    std::string const path = absolutePath();
    // Removing the library directory alters a path that lies inside it; an unaltered path means
    // the chart is elsewhere.
    return app->removeDirectoryFromPath(path, library) != path;
}

void VXChartDocument::refreshUsageRecord()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Loading or saving a chart without an open home document has no record to keep.
    VXPanelConfig const* shown = config();
    if (!home || !shown)
        return;
    // The record is looked up by document type and file name, so both must be set before this
    // runs. It is held by reference, so setTags changes the home document's own entry.
    VXChartLibraryItem& record = home->chartLibraryCache(_documentType, app->lastPathComponent(absolutePath()));
    VXTagSet const tags = shown->tags();
    VXTagSet const& kept = record.tags();
    // Comparing sizes first keeps the second iterator within its set: with 2 tags against 1 the
    // loop never starts.
    bool same = tags.size() == kept.size();
    for (auto a = tags.begin(), b = kept.begin(); same && a != tags.end(); ++a, ++b)
        same = *a == *b;
    // Unchanged tags leave the home document unmodified.
    if (same)
        return;
    record.setTags(tags);
    home->setModifiedByProgram();
}
