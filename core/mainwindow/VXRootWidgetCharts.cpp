#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXViewWidget.h"
#include "mainwindow/VXZipFile.h"
#include "runtime/VXApp.h"
#include "runtime/VXClass.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXTranslate.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// A name from a link, a pack or a drop becomes a file in the chart library: one plain
// component ending in the chart extension, nothing that leads elsewhere.
bool isLibraryChartName(VXApp* app, std::string const& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return utf8CompareNoCase(app->pathExtension(name), VXChartDocument::defaultExtension()) == 0;
}

void alertReadError(VXApp* app, std::string const& error)
{
    app->alert(stringFormat(translate("Error reading chart file. %s\n"), error.c_str()));
}

void alertSaveError(VXApp* app, std::string const& error)
{
    app->alert(stringFormat(translate("Unable to save chart. %s"), error.c_str()));
}

// Where a chart of that level and name goes in the library; empty, after telling the user, when
// the library cannot be had.
std::string libraryPath(VXApp* app, VXHomeDocument* home, std::string const& level, std::string const& name)
{
    std::string const library = home->chartLibraryDirectory(level);
    if (library.empty()) {
        alertSaveError(app, translate("The chart library could not be found."));
        return std::string();
    }
    return app->appendToPath(library, name);
}

} // namespace

bool VXRootWidget::copyReplacing(std::string const& source, std::string const& destination, std::string& error)
{
    VXApp* app = theVXApp();
    if (!app)
        return false;
    std::string const temporary = app->appendToPath(app->removeLastPathComponent(destination),
                                                    "." + app->uniqueIdentifier() + ".partial");
    bool const copied = app->copyFile(source, temporary, error);
    if (copied && std::rename(temporary.c_str(), destination.c_str()) == 0)
        return true;
    if (copied)
        error = translate("The file could not be replaced.");
    // Whatever part of the copy was written goes; the old file stays as it was.
    std::string ignored;
    app->deleteFile(temporary, ignored);
    return false;
}

bool VXRootWidget::confirmReplace(std::string const& destination)
{
    VXApp* app = theVXApp();
    VXFileAttributes existing;
    if (!app->fileAttributes(destination, existing))
        return true;
    std::string const name = app->lastPathComponent(destination);
    int const answer = app->messageBox(
        stringFormat(translate("\"%s\" already exists. Do you want to replace it?"), name.c_str()),
        translate("A file or folder with the same name already exists. Replacing it will overwrite its current "
                  "contents."),
        translate("Replace|Cancel"));
    return answer == 0;
}

bool VXRootWidget::importChartRaw(std::string const& name, std::string const& bytes, std::string& level)
{
    level.clear();
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !athleteDocument() || !_document)
        return false;
    if (!isLibraryChartName(app, name)) {
        alertReadError(app, translate("Invalid chart file name."));
        return false;
    }
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        alertReadError(app, translate("Invalid chart file."));
        return false;
    }
    std::unique_ptr<VXObject> object(VXClass::createObject("BVChartDocument"));
    auto* chart = dynamic_cast<VXChartDocument*>(object.get());
    if (!chart)
        return false;
    {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), name);
        std::string error;
        if (!chart->loadDocument(&reader, VXChartDocument::defaultExtension(), error)) {
            alertReadError(app, error);
            return false;
        }
    }
    level = chart->documentLevel();
    object.reset();
    std::string const destination = libraryPath(app, home, level, name);
    if (destination.empty())
        return false;
    if (!confirmReplace(destination))
        return false;
    // stringToFile replaces the old chart only once the new file is complete.
    std::string error;
    if (!stringToFile(destination, bytes, error)) {
        alertSaveError(app, error);
        return false;
    }
    return true;
}

bool VXRootWidget::importChartFile(std::string const& path, std::string& level)
{
    level.clear();
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !athleteDocument() || !_document)
        return false;
    std::string const name = app->lastPathComponent(path);
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    auto* chart = dynamic_cast<VXChartDocument*>(document);
    if (!chart) {
        if (document)
            document->safeCloseDocument();
        alertReadError(app, error);
        return false;
    }
    level = chart->documentLevel();
    chart->safeCloseDocument();
    if (!isLibraryChartName(app, name)) {
        alertReadError(app, translate("Invalid chart file name."));
        return false;
    }
    std::string const destination = libraryPath(app, home, level, name);
    if (destination.empty())
        return false;
    if (!confirmReplace(destination))
        return false;
    if (!copyReplacing(path, destination, error)) {
        alertSaveError(app, error);
        return false;
    }
    return true;
}

bool VXRootWidget::importChartPack(std::string const& path, std::string& level)
{
    level.clear();
    VXApp* app = theVXApp();
    if (!app || utf8CompareNoCase(app->pathExtension(path), "zip") != 0)
        return false;
    VXZipFile zip;
    if (!zip.open(path))
        return false;
    bool result = true;
    std::string bytes;
    for (auto it = zip.begin(); result && it != zip.end(); ++it) {
        std::string const& entry = it->path();
        if (utf8CompareNoCase(app->pathExtension(entry), VXChartDocument::defaultExtension()) != 0)
            continue;
        if (!zip.extractToMemory(entry, bytes))
            continue;
        // Folders in the entry's name are dropped: only its last component reaches the library.
        std::string chartLevel;
        result = importChartRaw(app->lastPathComponent(entry), bytes, chartLevel);
        if (level.empty())
            level = chartLevel;
        else if (level != chartLevel)
            result = false;
    }
    zip.close();
    return result;
}

bool VXRootWidget::selectChart(std::string const& name)
{
    return _topView && _topView->selectChart(name);
}

void VXRootWidget::checkoutChartTop(std::string const& level, std::string const& name)
{
    VXApp* app = theVXApp();
    VXAthleteDocument* athlete = athleteDocument();
    if (!app || !athlete || !_document)
        return;
    std::string const sport = sportFolder();
    VXChartDocument* chart = athlete->findChart(level, sport, name);
    if (chart && chart->isDifferent()) {
        int const answer = app->messageBox(
            stringFormat(translate("\"%s\" is already checked out. Do you want to discard changes?"), name.c_str()),
            translate("This chart is already checked-out and changed. If you discard changes then it will be replaced "
                      "with the version from the Library."),
            translate("Discard Changes|Cancel"));
        if (answer != 0)
            return;
        if (_topView)
            _topView->destroyWidget(name);
        athlete->deleteChart(level, sport, name, true);
    }
    athlete->checkoutChartTop(level, sport, name);
    if (level == _document->documentLevel()) {
        if (_topView) {
            _topView->updateCharts();
            _topView->selectChart(name);
        }
    }
    // Moving the left explorer to the level of the chart comes with the explorer.
}
