#include "FileDocument.h"

#include "TestDocument.h"
#include "runtime/VXClass.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The platform's chart document class, made by name for chart imports.
VXObject* makeChart()
{
    return new FileChart;
}

VXClass const chartClass("BVChartDocument", &makeChart);

} // namespace

VXChartDocument* FileAthlete::newChartDocument()
{
    auto* chart = new FileChart;
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->openDocument(chart);
    return chart;
}

VXWorkoutDocument* FileAthlete::newWorkoutDocument()
{
    auto* workout = new FileWorkout;
    addChildDocument(workout);
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->openDocument(workout);
    return workout;
}

VXAthleteDocument* FileHome::newAthlete()
{
    // As the platform makes it: a child of the home holding its first reference, and one on the
    // home that its close gives back.
    auto* athlete = new FileAthlete;
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp())) {
        app->openChildDocument(this, athlete);
    } else {
        addChildDocument(athlete);
        athlete->incrementReference();
        incrementReference();
    }
    return athlete;
}

VXExprCacheDocument* FileAthlete::newExprCacheDocument()
{
    // Opened as the platform opens an athlete's child: a reference for it and one on the athlete
    // and each of its ancestors, all given back when the caller closes it.
    if (!makesExprCaches)
        return nullptr;
    auto* cache = new FileExprCache;
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->openChildDocument(this, cache);
    else
        addChildDocument(cache);
    return cache;
}

bool writeDocumentFile(VXDocumentBase& document, std::string const& path, std::string& error)
{
    VXMemoryWriter writer(path);
    if (!document.writeDocument(&writer)) {
        error = "write failed";
        return false;
    }
    int cause = 0;
    bool const written =
        stringToFile(path, std::string_view(reinterpret_cast<char const*>(writer.data()), writer.size()), error, cause);
    document.setWriteFailure(cause);
    return written;
}

namespace {

SaveHook& saveHook()
{
    static SaveHook hook;
    return hook;
}

} // namespace

void setSaveHook(SaveHook hook)
{
    saveHook() = std::move(hook);
}

void runSaveHook(VXDocumentBase& document, std::string const& path)
{
    if (saveHook())
        saveHook()(document, path);
}

void forgetClosedDocument(VXDocumentBase* document)
{
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->forgetDocument(document);
}

void writeAthleteFile(std::string const& dataFolder, std::string const& folder, std::string const& file,
                      std::string const& lastName, std::string const& firstName)
{
    fs::path const dir = fs::path(dataFolder) / folder;
    fs::create_directories(dir);
    FileAthlete athlete((dir / (file + ".zyl4athlete")).string());
    athlete.setLastName(lastName);
    athlete.setFirstName(firstName);
    std::string error;
    athlete.saveDocument(error);
}
