#include "charts/VXChartDocument.h"

#include "charts/VXPanelConfig.h"
#include "home/VXChartLibraryItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXApp.h"
#include "vocabulary/VXGlobals.h"

#include <array>
#include <typeinfo>

VXChartDocument::VXChartDocument()
{
    VXChartDocument::clearDocument();
}

VXChartDocument::~VXChartDocument()
{
    VXChartDocument::clearDocument();
}

bool VXChartDocument::isPanelConfigClass(std::string const& className)
{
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
        return _documentType == chart._documentType && _config && chart._config && *_config == *chart._config;
    } catch (std::bad_cast const& e) {
        if (VXApp* app = theVXApp())
            app->log("BAD CAST in VXChartDocument::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

VXChartList* VXChartDocument::linkedCharts(std::string const&, std::string const&)
{
    return _config ? &_config->linkedCharts() : nullptr;
}

std::string VXChartDocument::documentTitle() const
{
    VXApp* app = theVXApp();
    return app ? app->removePathExtension(app->lastPathComponent(absolutePath())) : absolutePath();
}

void VXChartDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    _documentType = xINVALIDDOCUMENT;
    delete _config;
    _config = nullptr;
    delete _originalConfig;
    _originalConfig = nullptr;
}

void VXChartDocument::setPanelConfig(VXPanelConfig* config)
{
    if (config == _config)
        return;
    delete _config;
    _config = config;
}

void VXChartDocument::setOriginalConfig(VXPanelConfig const* config)
{
    VXPanelConfig* copy = config ? config->clone() : nullptr;
    delete _originalConfig;
    _originalConfig = copy;
}

std::string VXChartDocument::filename() const
{
    VXApp* app = theVXApp();
    return app ? app->lastPathComponent(absolutePath()) : absolutePath();
}

bool VXChartDocument::isDifferent() const
{
    if (!_config || !_originalConfig)
        return true;
    return !(*_config == *_originalConfig);
}

bool VXChartDocument::libraryChart() const
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return false;
    std::string const library = home->chartLibraryDirectory(std::string());
    if (library.empty())
        return false;
    std::string const path = absolutePath();
    return app->removeDirectoryFromPath(path, library) != path;
}

void VXChartDocument::refreshUsageRecord()
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Loading or saving a chart without an open home document has no record to keep.
    if (!home || !_config)
        return;
    VXChartLibraryItem& record = home->chartLibraryCache(_documentType, app->lastPathComponent(absolutePath()));
    VXTagSet const tags = _config->tags();
    VXTagSet const& kept = record.tags();
    bool same = tags.size() == kept.size();
    for (auto a = tags.begin(), b = kept.begin(); same && a != tags.end(); ++a, ++b)
        same = *a == *b;
    if (same)
        return;
    record.setTags(tags);
    home->setDocumentModified(true);
}
