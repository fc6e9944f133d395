/*
 * Finds and creates the fixed folders of the data store, moves files into its Trash and answers
 * questions about the chart library. Folder lookups go through theVXPlatform() and yield an empty
 * string when there is no platform or data folder, so a caller must test for empty before joining
 * a name to the result. The chart library installs its default charts when its folder is first
 * made. The per-level chart records in _chartStats are looked up and walked under _statesMutex.
 */
#include "home/VXHomeDocument.h"

#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

namespace {

constexpr unsigned int trashNameAttempts = 1000;

// A fixed folder of the data store, created when missing; empty when it cannot be made.
std::string storeFolder(std::string const& dataFolder, std::string const& name)
{
    VXPlatform* app = theVXPlatform();
    if (!app || dataFolder.empty())
        return "";
    std::string const path = app->appendToPath(dataFolder, name);
    VXFileAttributes attributes;
    if (app->fileAttributes(path, attributes))
        return path;
    std::string error;
    return app->createDirectory(path, error) ? path : std::string();
}

// The sport is held by reference, so a row must name an object that lives as long as the static
// table in defaultCharts().
struct DefaultChartRow {
    std::string const& sport;
    std::vector<char const*> athlete;
    std::vector<char const*> workout;
};

} // namespace

// --- Folders of the data store ---

std::string VXHomeDocument::trashDirectory(std::string&) const
{
    return storeFolder(dataFolder(), "Trash");
}

std::string VXHomeDocument::importDirectory(std::string&) const
{
    return storeFolder(dataFolder(), "Import");
}

std::string VXHomeDocument::chartLibraryDirectory(std::string level)
{
    VXPlatform* app = theVXPlatform();
    std::string const folder = dataFolder();
    if (!app || folder.empty())
        return "";
    std::string path = app->appendToPath(folder, "Chart Library");
    VXFileAttributes attributes;
    if (!app->fileAttributes(path, attributes)) {
        std::string error;
        if (!app->createDirectory(path, error))
            return ""; // a level folder below nothing would be a bare relative name
        // Reached only when the library folder was just created. Default charts deleted later are
        // therefore not brought back here as long as the folder itself exists.
        installDefaultLibrary();
    }
    // Any level other than these two leaves the path at the library folder itself.
    if (level == xATHLETELEVEL)
        path = app->appendToPath(path, "Athlete");
    else if (level == xWORKOUTLEVEL)
        path = app->appendToPath(path, "Workout");
    std::string error;
    app->createDirectory(path, error);
    return path;
}

// Moves the file under the first free name in the Trash, so a file trashed earlier under the same
// name is kept. False when there is no platform or Trash, when no free name turns up, or when the
// move itself fails.
bool VXHomeDocument::moveToTrash(std::string const& path)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return false;
    std::string const base = app->lastPathComponent(app->removePathExtension(path));
    std::string const extension = app->pathExtension(path);
    std::string candidate;
    // The first try keeps the name and later ones number it: "ride.fit" is tried as "ride.fit",
    // then "ride-2.fit", then "ride-3.fit", up to "ride-999.fit".
    for (unsigned int k = 1; k < trashNameAttempts; ++k) {
        std::string error;
        std::string const trash = trashDirectory(error);
        // Without a Trash the candidate would be a bare name in the working directory.
        if (trash.empty())
            return false;
        std::string name = base;
        if (k > 1)
            name += stringFormat("-%u", k);
        name += "." + extension;
        std::string const path2 = app->appendToPath(trash, name);
        VXFileAttributes attributes;
        // A failed attribute lookup is taken to mean that the name is free.
        if (!app->fileAttributes(path2, attributes)) {
            candidate = path2;
            break;
        }
    }
    if (candidate.empty())
        return false;
    std::string error;
    return app->moveFile(path, candidate, error);
}

// --- Chart library ---

void VXHomeDocument::defaultCharts(std::vector<std::string>& list, std::string const& level,
                                   std::string const& sport) const
{
    // An empty sport asks for the charts that belong to no sport. Only the athlete level has some,
    // so other levels add nothing.
    if (sport.empty()) {
        if (level == xATHLETELEVEL) {
            list.emplace_back("Athlete Details.zyl4chart");
            list.emplace_back("Calendar.zyl4chart");
        }
        return;
    }
    static DefaultChartRow const rows[] = {
        {xBIKE,
         {"ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart", "Power Duration Curve Pack DEFAULT.zyl4chart",
          "Power Profile Classic Pack DEFAULT.zyl4chart"},
         {"Workout Details.zyl4chart", "Horizontal Cycling Workout Pack DEFAULT.zyl4chart"}},
        {xRUN,
         {"ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart"},
         {"Workout Details.zyl4chart", "Horizontal Running Pack DEFAULT.zyl4chart"}},
        {xSWIM,
         {"PMC Swim Chart DEFAULT.zyl4chart"},
         {"Workout Details.zyl4chart", "Horizontal Swim Chart Pack DEFAULT.zyl4chart"}},
        {xROW, {}, {"Workout Details.zyl4chart", "Horizontal Rowing Pack DEFAULT.zyl4chart"}},
        {xSKI, {}, {"Workout Details.zyl4chart"}},
        {xOTHER, {}, {"Workout Details.zyl4chart"}},
    };
    // Names are appended and the list is not cleared first. For xRUN the athlete level adds one
    // name and the workout level two; xROW at the athlete level adds none, and a sport without a
    // row leaves the list as it was.
    for (DefaultChartRow const& row : rows) {
        if (sport != row.sport)
            continue;
        std::vector<char const*> const* names = level == xATHLETELEVEL   ? &row.athlete
                                                : level == xWORKOUTLEVEL ? &row.workout
                                                                         : nullptr;
        if (names)
            list.insert(list.end(), names->begin(), names->end());
        return;
    }
}

// Indexing adds an empty item for a level or chart not seen before, so asking for an unknown chart
// also creates its record.
VXChartLibraryItem& VXHomeDocument::chartLibraryCache(std::string const& level, std::string const& chart)
{
    std::lock_guard<std::mutex> guard(_statesMutex);
    return _chartStats[level][chart];
}

// Gathers the tags of every chart record held for the level. The lock spans the whole walk,
// because chartLibraryCache() may insert into the same map from another thread. Charts that have
// no record yet contribute nothing.
void VXHomeDocument::chartTagsForLevel(std::string const& level, VXTagSet& tags)
{
    tags.clear();
    std::lock_guard<std::mutex> guard(_statesMutex);
    for (auto const& [name, record] : _chartStats[level])
        for (std::string const& tag : record.tags())
            tags.insert(tag);
}
