/*
 * Brings chart files from the home document's library into the athlete's folder, and opens,
 * creates, renames and deletes the copies there. A chart shows up in two ways, as a file in the
 * folder of its level and sport and as a name in a list of linked charts, held by the athlete or
 * by another chart. findChart hands out open charts and keeps them in _openCharts, where they stay
 * until deleteChart or documentClosing releases them. _openChartsMutex guards that list and is
 * held for a search or a change of it, not while a document is opened or closed.
 */
#include "athlete/VXAthleteDocument.h"

#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXChartListLock.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

// A chart name from a chart file names one file of a chart folder, nothing else.
bool isChartFileName(std::string const& name)
{
    // A name that safePathComponent would alter is refused, not repaired: the repaired name would
    // stand for another file than the one linked.
    return !name.empty() && name == VXAthleteDocument::safePathComponent(name);
}

// Copies the library chart into the athlete's folder unless a file of that name is there.
bool copyMissingChart(VXDocumentHost* app, std::string const& library, std::string const& target, std::string const& name)
{
    std::string const to = app->appendToPath(target, name);
    VXFileAttributes attributes;
    // A file already there wins, so a chart the athlete has changed is not overwritten by the
    // library's.
    if (app->fileAttributes(to, attributes))
        return false;
    std::string error;
    // Written as every stored document is: a chart cut by a power cut would be taken for damaged.
    return copyToNewFile(app->appendToPath(library, name), to, error);
}

} // namespace

// Returns true when a file was copied or a link was added. False covers both a refusal and a chart
// that was already in place and linked.
bool VXAthleteDocument::checkoutChartTop(std::string const& level, std::string const& subFolder,
                                         std::string const& name, bool byProgram)
{
    VXDocumentHost* app = theDocumentHost();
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
    // copyMissingChart returns false for a file already there as well as for a failed copy, so the
    // disk decides whether there is a chart to link.
    if (!app->fileAttributes(app->appendToPath(target, name), attributes))
        return changed;

    // The charts that the library chart links come along.
    VXChartList linked;
    std::string error;
    // The links are read from the library's chart, not from the athlete's copy, which may have
    // been edited. Whatever opened is closed again, even if it turns out not to be a chart.
    VXDocumentBase* document = app->safeOpenDocument(app->appendToPath(library, name), error);
    // The library chart may be open and edited on the main thread meanwhile.
    if (auto* chart = dynamic_cast<VXChartDocument*>(document))
        linked = chart->linkedChartsCopy(level, subFolder);
    if (document)
        document->safeCloseDocument();
    // This goes one level deep: charts linked by these are not followed. They are copied without
    // being added to the athlete's list, since the chart that links them leads to them.
    for (std::string const& other : linked)
        if (isChartFileName(other) && copyMissingChart(app, library, target, other))
            changed = true;

    // Checked apart from the copying, so a chart whose file was there but whose link was missing
    // is linked again.
    if (!isChartLinked(level, subFolder, name)) {
        addChart(level, subFolder, name, "");
        // The charts of a new sport are the program's catch-up: a file that cannot take them
        // loses nothing of the person's.
        if (byProgram)
            setModifiedByProgram();
        else
            setDocumentModified(true);
        // A failed save is logged and still counts as a change, because the link is already in the
        // list in memory.
        if (!saveDocument(error))
            app->log("[ATHLETE] Cannot save %s: %s", absolutePath().c_str(), error.c_str());
        changed = true;
    }
    return changed;
}

// The sport is also the subfolder. An empty sport brings the athlete level charts alone; workout
// level charts are fetched for a named sport.
void VXAthleteDocument::checkoutDefaultCharts(std::string const& sport)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    std::vector<std::string> names;
    home->defaultCharts(names, xATHLETELEVEL, sport);
    for (std::string const& name : names)
        checkoutChartTop(xATHLETELEVEL, sport, name, true);
    if (sport.empty())
        return;
    // defaultCharts only appends.
    names.clear();
    home->defaultCharts(names, xWORKOUTLEVEL, sport);
    for (std::string const& name : names)
        checkoutChartTop(xWORKOUTLEVEL, sport, name, true);
}

// The caller must not close the chart it gets: the open belongs to _openCharts. Null means an
// unusable name, no folder, or a file that does not open as a chart.
VXChartDocument* VXAthleteDocument::findChart(std::string const& level, std::string const& subFolder,
                                              std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !isChartFileName(name))
        return nullptr;
    std::string const folder = chartDirectory(level, subFolder);
    if (folder.empty())
        return nullptr;
    std::string const path = app->appendToPath(folder, name);
    {
        // The lock ends with this block, before any document is opened. documentClosing takes this
        // mutex with the document mutex already held, so nothing should go for the document mutex
        // while holding this one.
        std::lock_guard<std::mutex> guard(_openChartsMutex);
        for (VXChartDocument* chart : _openCharts)
            if (app->comparePaths(chart->absolutePath(), path) == 0)
                return chart;
    }
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    auto* chart = dynamic_cast<VXChartDocument*>(document);
    if (!chart) {
        if (document)
            document->safeCloseDocument();
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(_openChartsMutex);
        _openCharts.push_back(chart);
    }
    VXHomeDocument* home = app->homeDocument();
    std::string const library = home ? home->chartLibraryDirectory(level) : std::string();
    // A chart without an original configuration gets the one of the library chart of the same
    // name. If the library has none, the chart is returned without it.
    if (!chart->originalConfig() && !library.empty()) {
        VXDocumentBase* copy = app->safeOpenDocument(app->appendToPath(library, name), error);
        auto* libraryChart = dynamic_cast<VXChartDocument*>(copy);
        if (libraryChart && libraryChart != chart && libraryChart->config())
            chart->setOriginalConfig(libraryChart->config());
        if (copy)
            copy->safeCloseDocument();
    }
    return chart;
}

// Without force, a chart that is still linked is kept, and the caller is not told. The lists
// themselves are not touched here, so the link has to be removed first.
void VXAthleteDocument::deleteChart(std::string const& level, std::string const& subFolder, std::string const& name,
                                    bool force)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !isChartFileName(name))
        return;
    if (!force) {
        VXChartList const names = linkedChartsCopy(level, subFolder);
        for (std::string const& entry : names)
            if (app->comparePaths(entry, name) == 0)
                return;
        // A chart can also be in use through another: if the athlete lists A and A links B,
        // deleting B stops here. The charts opened for this search stay in _openCharts.
        for (std::string const& entry : names) {
            VXChartDocument* chart = findChart(level, subFolder, entry);
            if (!chart)
                continue;
            for (std::string const& other : chart->linkedChartsCopy(level, subFolder))
                if (app->comparePaths(other, name) == 0)
                    return;
        }
    }
    std::string const folder = chartDirectory(level, subFolder);
    if (folder.empty())
        return;
    std::string const path = app->appendToPath(folder, name);
    VXChartDocument* open = nullptr;
    {
        std::lock_guard<std::mutex> guard(_openChartsMutex);
        for (auto it = _openCharts.begin(); it != _openCharts.end(); ++it)
            if (app->comparePaths((*it)->absolutePath(), path) == 0) {
                open = *it;
                // Taken off the list before it is closed, so that findChart cannot hand out a
                // chart that is going away. The erase invalidates the iterator, hence the break.
                _openCharts.erase(it);
                break;
            }
    }
    if (open) {
        // Configuration dialogs keep unowned pointers to the chart and its widgets: they end
        // before either goes.
        VXStringObject closing(name);
        app->onUpdateWidgets(HINT_CHARTCLOSING, &closing);
        open->safeCloseDocument();
    }
    std::string error;
    app->deleteFile(path, error);
}

namespace {

// Renames every entry of the list that names the old file; true when one did.
bool renameEntries(VXDocumentHost* app, std::list<std::string>& list, std::string const& oldName, std::string const& newName)
{
    // The entries are changed in place, so the caller must hold a VXChartListLock.
    bool renamed = false;
    for (std::string& entry : list)
        if (app->comparePaths(entry, oldName) == 0) {
            entry = newName;
            renamed = true;
        }
    return renamed;
}

} // namespace

// Saves the chart under its new name, deletes the old file, then rewrites the links to it. False
// means the rename did not happen. Once the new file is written the result is true, and later
// failures to save a list are only logged.
bool VXAthleteDocument::renameChart(std::string const& level, std::string const& subFolder, std::string const& oldName,
                                    std::string const& newName)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return false;
    if (app->comparePaths(oldName, newName) == 0)
        return true;
    if (!isChartFileName(newName))
        return false;
    VXChartDocument* chart = findChart(level, subFolder, oldName);
    if (!chart || !chart->config())
        return false;
    std::string const folder = chartDirectory(level, subFolder);
    if (folder.empty())
        return false;
    // Copied before saveDocumentAs, because the deletion and the log need the place the chart came
    // from.
    std::string const oldPath = chart->absolutePath();
    std::string const newPath = app->appendToPath(folder, newName);
    VXFileAttributes existing;
    if (app->fileAttributes(newPath, existing))
        return false;
    std::string const oldTag = chart->config()->tag();
    // Set before saving so that the new file carries the new name; a failed save puts the old tag
    // back.
    chart->config()->setTag(newName);
    std::string error;
    if (!chart->saveDocumentAs(newPath, error)) {
        chart->config()->setTag(oldTag);
        app->log("[ATHLETE] Cannot rename the chart %s: %s", oldPath.c_str(), error.c_str());
        return false;
    }
    // The old file goes only after the new one is written. The comparison keeps the new file from
    // being deleted when both paths name the same file.
    if (app->comparePaths(oldPath, newPath) != 0)
        app->deleteFile(oldPath, error);
    if (VXChartList* list = linkedCharts(level, subFolder)) {
        VXChartList listed;
        {
            // Held for the change and the copy alone; the charts are opened below from the copy,
            // without the lock.
            VXChartListLock guard;
            renameEntries(app, *list, oldName, newName);
            listed = *list;
        }
        // The listed charts and the charts they link, each once.
        VXChartList names = listed;
        // If the athlete lists A and B and both link C, names ends as A, B, C. The copy was taken
        // after the renaming, so the renamed chart is found under its new file name.
        for (std::string const& entry : listed)
            if (VXChartDocument* top = findChart(level, subFolder, entry))
                for (std::string const& name : top->linkedChartsCopy(level, subFolder))
                    if (std::none_of(names.begin(), names.end(),
                                     [&](std::string const& known) { return app->comparePaths(known, name) == 0; }))
                        names.push_back(name);
        for (std::string const& entry : names) {
            VXChartDocument* other = findChart(level, subFolder, entry);
            VXPanelConfig* config = other ? other->config() : nullptr;
            bool renamed = false;
            if (config) {
                VXChartListLock guard;
                renamed = renameEntries(app, config->linkedCharts(), oldName, newName);
            }
            // Only charts in which an entry changed are written.
            if (renamed) {
                other->setDocumentModified(true);
                if (!other->saveDocument(error))
                    app->log("[ATHLETE] Cannot save %s: %s", other->absolutePath().c_str(), error.c_str());
            }
        }
    }
    setDocumentModified(true);
    if (!saveDocument(error))
        app->log("[ATHLETE] Cannot save %s: %s", absolutePath().c_str(), error.c_str());
    return true;
}

// Makes a chart from a copy of the configuration, under a name not yet in use, and links it. Null
// means that no chart was made or that it could not be opened again at the end.
VXChartDocument* VXAthleteDocument::newChart(std::string const& level, std::string const& subFolder,
                                             std::string const& title, VXPanelConfig const* config,
                                             VXChartDocument const* after)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !config)
        return nullptr;
    std::string const folder = chartDirectory(level, subFolder);
    std::string const library = home->chartLibraryDirectory(level);
    if (folder.empty())
        return nullptr;
    std::string const base = safePathComponent(removeCountSuffix(title));
    std::string const extension = "." + VXChartDocument::defaultExtension();
    std::string name;
    VXFileAttributes existing;
    for (unsigned int n = 1; n <= 100 && name.empty(); ++n) {
        // For the base "Pace" the candidates are "Pace", "Pace #2" and so on up to "Pace #100",
        // each with the extension; the first free one ends the loop.
        std::string const candidate = (n == 1 ? base : stringFormat("%s #%u", base.c_str(), n)) + extension;
        if (!isChartFileName(candidate))
            continue;
        if (app->fileAttributes(app->appendToPath(folder, candidate), existing))
            continue;
        // A name the library uses is passed over too: findChart would otherwise take that
        // unrelated library chart as the source of the original configuration.
        if (!library.empty() && app->fileAttributes(app->appendToPath(library, candidate), existing))
            continue;
        name = candidate;
    }
    // Every name of the family is taken: no file is overwritten, nothing is made.
    if (name.empty())
        return nullptr;

    VXChartDocument* created = newChartDocument();
    if (!created)
        return nullptr;
    created->setTag(name);
    created->setDocumentType(level);
    // The tag is set on a clone, so the caller's configuration keeps its own.
    VXPanelConfig* copy = config->clone();
    copy->setTag(name);
    created->setPanelConfig(copy);
    std::string error;
    std::string const path = app->appendToPath(folder, name);
    bool const saved = created->saveDocumentAs(path, error);
    // Closed whether or not it was saved. The findChart at the end opens the file anew, which puts
    // the chart in _openCharts like the others.
    created->safeCloseDocument();
    if (!saved) {
        app->log("[ATHLETE] Cannot save a new chart %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    addChart(level, subFolder, name, after ? after->filename() : std::string());
    setDocumentModified(true);
    if (!saveDocument(error))
        app->log("[ATHLETE] Cannot save %s: %s", absolutePath().c_str(), error.c_str());
    return findChart(level, subFolder, name);
}

void VXAthleteDocument::documentClosing()
{
    std::vector<VXChartDocument*> charts;
    {
        std::lock_guard<std::mutex> guard(_openChartsMutex);
        // Emptying the list in one step means no other thread can find a chart that is about to
        // close, and the lock is free again while the charts close.
        charts.swap(_openCharts);
    }
    // Runs under the document mutex, as every release does.
    for (VXChartDocument* chart : charts)
        chart->unsafeCloseDocument();
    VXDocumentBase::documentClosing();
}
