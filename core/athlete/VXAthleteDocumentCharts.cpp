#include "athlete/VXAthleteDocument.h"

#include "charts/VXChartDocument.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXApp.h"
#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXGlobals.h"

#include <vector>

namespace {

// A chart name from a chart file names one file of a chart folder, nothing else.
bool isChartFileName(std::string const& name)
{
    return !name.empty() && name == VXAthleteDocument::safePathComponent(name);
}

// Copies the library chart into the athlete's folder unless a file of that name is there.
bool copyMissingChart(VXApp* app, std::string const& library, std::string const& target, std::string const& name)
{
    std::string const to = app->appendToPath(target, name);
    VXFileAttributes attributes;
    if (app->fileAttributes(to, attributes))
        return false;
    std::string error;
    return app->copyFile(app->appendToPath(library, name), to, error);
}

} // namespace

bool VXAthleteDocument::checkoutChartTop(std::string const& level, std::string const& subFolder,
                                         std::string const& name)
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !isChartFileName(name))
        return false;
    std::string const library = home->chartLibraryDirectory(level);
    std::string const target = chartDirectory(level, subFolder);
    if (library.empty() || target.empty())
        return false;

    bool changed = copyMissingChart(app, library, target, name);
    // A chart the library does not have is not linked: the athlete would list a missing file.
    VXFileAttributes attributes;
    if (!app->fileAttributes(app->appendToPath(target, name), attributes))
        return changed;

    // The charts that the library chart links come along.
    VXChartList linked;
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(app->appendToPath(library, name), error);
    if (auto* chart = dynamic_cast<VXChartDocument*>(document)) {
        if (VXChartList const* list = chart->linkedCharts(level, subFolder))
            linked = *list;
    }
    if (document)
        document->safeCloseDocument();
    for (std::string const& other : linked)
        if (isChartFileName(other) && copyMissingChart(app, library, target, other))
            changed = true;

    if (!isChartLinked(level, subFolder, name)) {
        addChart(level, subFolder, name, "");
        setDocumentModified(true);
        saveDocument(error);
        changed = true;
    }
    return changed;
}

void VXAthleteDocument::checkoutDefaultCharts(std::string const& sport)
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    std::vector<std::string> names;
    home->defaultCharts(names, xATHLETELEVEL, sport);
    for (std::string const& name : names)
        checkoutChartTop(xATHLETELEVEL, sport, name);
    if (sport.empty())
        return;
    // defaultCharts only appends.
    names.clear();
    home->defaultCharts(names, xWORKOUTLEVEL, sport);
    for (std::string const& name : names)
        checkoutChartTop(xWORKOUTLEVEL, sport, name);
}
