#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXZipFile.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXClass.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXMemoryReader.h"
#include "widgets/VXNativeWidgetBase.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A name from a link, a pack or a drop becomes a file in the chart library: one plain
// component ending in the chart extension, nothing that leads elsewhere.
bool isLibraryChartName(VXDocumentHost* app, std::string const& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return utf8CompareNoCase(app->pathExtension(name), VXChartDocument::defaultExtension()) == 0;
}

void alertReadError(VXDocumentHost* app, std::string const& error)
{
    app->alert(stringFormat(translate("Error reading chart file. %s\n"), error.c_str()));
}

void alertSaveError(VXDocumentHost* app, std::string const& error)
{
    app->alert(stringFormat(translate("Unable to save chart. %s"), error.c_str()));
}

// Where a chart of that level and name goes in the library; empty, after telling the user, when
// the library cannot be had.
std::string libraryPath(VXDocumentHost* app, VXHomeDocument* home, std::string const& level, std::string const& name)
{
    std::string const library = home->chartLibraryDirectory(level);
    if (library.empty()) {
        alertSaveError(app, translate("The chart library could not be found."));
        return std::string();
    }
    return app->appendToPath(library, name);
}

// Reads the bytes as a chart file labelled name; its level, or false with the reader's error
// (empty only when no chart document can be made).
bool readChartLevel(std::string const& name, std::string const& bytes, std::string& level, std::string& error)
{
    level.clear();
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = translate("Invalid chart file.");
        return false;
    }
    std::unique_ptr<VXObject> object(VXClass::createObject("BVChartDocument"));
    auto* chart = dynamic_cast<VXChartDocument*>(object.get());
    if (!chart)
        return false;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          name);
    if (!chart->loadDocument(&reader, VXChartDocument::defaultExtension(), error)) {
        if (error.empty())
            error = translate("Invalid chart file.");
        return false;
    }
    level = chart->documentLevel();
    return true;
}

// Real chart packs hold a chart and the few it links, each a few kilobytes: anything far beyond
// that is refused before a byte of it reaches the library.
constexpr std::size_t kMaxPackEntries = 256;
constexpr std::uint64_t kMaxPackChartBytes = std::uint64_t(16) << 20;

void alertPackRefused(VXDocumentHost* app, std::string const& reason)
{
    app->alert(stringFormat(translate("Unable to import the chart pack. %s"), reason.c_str()));
}

} // namespace

bool VXRootWidget::copyReplacing(std::string const& source, std::string const& destination, std::string& error)
{
    // Through the writer of every document: the old file stays until the whole copy is on disk,
    // and what a stopped copy leaves is the writer's temporary, which the next start removes.
    return copyToFile(source, destination, error);
}

bool VXRootWidget::confirmReplace(std::string const& destination)
{
    VXDocumentHost* app = theDocumentHost();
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
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !athleteDocument() || !_document)
        return false;
    if (!isLibraryChartName(app, name)) {
        alertReadError(app, translate("Invalid chart file name."));
        return false;
    }
    {
        std::string error;
        if (!readChartLevel(name, bytes, level, error)) {
            // No chart document class: nothing to say, as before any reading.
            if (!error.empty())
                alertReadError(app, error);
            return false;
        }
    }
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
    VXDocumentHost* app = theDocumentHost();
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
    VXDocumentHost* app = theDocumentHost();
    if (!app || utf8CompareNoCase(app->pathExtension(path), "zip") != 0)
        return false;
    VXHomeDocument* home = app->homeDocument();
    if (!home || !athleteDocument() || !_document)
        return false;
    VXZipFile zip;
    if (!zip.open(path))
        return false;

    // The whole pack is read and checked first; the library sees all of it or none.
    struct Chart {
        std::string name, bytes, destination;
    };
    std::vector<Chart> charts;
    std::string packLevel;
    std::size_t entries = 0;
    std::uint64_t total = 0;
    for (auto it = zip.begin(); it != zip.end(); ++it) {
        if (++entries > kMaxPackEntries) {
            alertPackRefused(app, stringFormat(translate("It holds more than %u files."),
                                               static_cast<unsigned int>(kMaxPackEntries)));
            return false;
        }
        std::string const& entry = it->path();
        if (utf8CompareNoCase(app->pathExtension(entry), VXChartDocument::defaultExtension()) != 0)
            continue;
        // Declared sizes are what extraction holds each entry to.
        total += it->size();
        if (it->size() > VXZipFile::maxEntryBytes || total > kMaxPackChartBytes) {
            alertPackRefused(app, stringFormat(translate("Its charts are larger than %u MB."),
                                               static_cast<unsigned int>(kMaxPackChartBytes >> 20)));
            return false;
        }
        // Folders in the entry's name are dropped: only its last component reaches the library.
        Chart chart{app->lastPathComponent(entry), std::string(), std::string()};
        if (!isLibraryChartName(app, chart.name)) {
            alertPackRefused(app, stringFormat(translate("\"%s\" is no valid chart file name."), entry.c_str()));
            return false;
        }
        for (Chart const& other : charts) {
            if (utf8CompareNoCase(other.name, chart.name) == 0) {
                alertPackRefused(app, stringFormat(translate("It holds two charts named \"%s\"."), chart.name.c_str()));
                return false;
            }
        }
        if (!zip.extractToMemory(entry, chart.bytes)) {
            alertPackRefused(app, stringFormat(translate("\"%s\" cannot be extracted."), entry.c_str()));
            return false;
        }
        std::string chartLevel, error;
        if (!readChartLevel(chart.name, chart.bytes, chartLevel, error)) {
            alertPackRefused(app, stringFormat(translate("\"%s\" is no valid chart. %s"), entry.c_str(), error.c_str()));
            return false;
        }
        if (packLevel.empty()) {
            packLevel = chartLevel;
        } else if (chartLevel != packLevel) {
            alertPackRefused(app, translate("It holds athlete charts and workout charts; a pack holds one kind."));
            return false;
        }
        charts.push_back(std::move(chart));
    }
    zip.close();
    level = packLevel;
    // A pack without charts stores nothing and has nothing to refuse.
    if (charts.empty())
        return true;

    for (Chart& chart : charts) {
        chart.destination = libraryPath(app, home, packLevel, chart.name);
        if (chart.destination.empty())
            return false;
    }
    // Any answer but Replace leaves the library as it was.
    for (Chart const& chart : charts)
        if (!confirmReplace(chart.destination))
            return false;
    // Every chart is written beside its place before any takes it: a full disk leaves the library
    // as it was.
    std::vector<std::unique_ptr<VXUnsyncedFile>> written;
    for (Chart const& chart : charts) {
        written.push_back(std::make_unique<VXUnsyncedFile>());
        std::string error;
        if (!writeFileUnsynced(chart.destination, chart.bytes, *written.back(), error)) {
            alertSaveError(app, error);
            return false;
        }
    }
    for (auto& file : written) {
        std::string error;
        if (!commitFile(*file, error)) {
            alertSaveError(app, error);
            return false;
        }
    }
    return true;
}

bool VXRootWidget::selectChart(std::string const& name)
{
    return _topView && _topView->selectChart(name);
}

void VXRootWidget::checkoutChartTop(std::string const& level, std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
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
    std::string const shown = _document->documentLevel();
    if (level == shown) {
        if (_topView) {
            _topView->updateCharts();
            _topView->selectChart(name);
        }
        return;
    }
    // A chart of the other level shows once the explorer has moved to a document of its level:
    // into the one selected item, or back up to the parent.
    VXDocumentBase* listed = _leftExplorer ? _leftExplorer->document() : nullptr;
    VXNativeWidgetBase* peer = nativeWidget();
    if (!listed || !peer)
        return;
    if (shown == xATHLETELEVEL && level == xWORKOUTLEVEL) {
        VXTagSet selected;
        _leftExplorer->selection(selected);
        if (selected.size() == 1)
            peer->postExploreMessage(app->appendToPath(listed->absoluteDirectory(), *selected.begin()));
    } else if (shown == xWORKOUTLEVEL && level == xATHLETELEVEL) {
        if (VXDocumentBase* parent = listed->parentDocument())
            peer->postExploreMessage(parent->absolutePath());
    }
}
