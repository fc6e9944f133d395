#include "mainwindow/VXViewWidget.h"

#include "charts/VXChartDocument.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXZipFile.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXFileHelpers.h"

#include <cstdint>
#include <fstream>
#include <list>
#include <vector>

namespace {

// Saves a chart with unsaved changes; a failure is shown, since the stale file would be exported.
bool saveForExport(VXPlatform* app, VXChartDocument* chart)
{
    if (!chart->documentModified())
        return true;
    std::string error;
    if (chart->saveDocument(error))
        return true;
    app->alert(stringFormat(translate("Unable to save chart. %s"), error.c_str()));
    return false;
}

// The whole file, at most the size a pack entry may have.
bool readChartFile(std::string const& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    std::streamoff const size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > VXZipFile::maxEntryBytes)
        return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    return size == 0 || static_cast<bool>(file.read(bytes.data(), size));
}

} // namespace

bool VXViewWidget::exportChart(VXChartDocument* chart, std::string const& path, std::string const& type)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !chart || path == chart->absolutePath())
        return false;
    if (type == VXChartDocument::defaultExtension()) {
        // The file is copied as saved: after a failed save it would be stale.
        if (!saveForExport(app, chart))
            return false;
        std::string error;
        if (!copyToNewFile(chart->absolutePath(), path, error)) {
            app->alert(error);
            return false;
        }
        return true;
    }
    if (type != "zip")
        return false;

    VXZipFile zip;
    if (!zip.create(path)) {
        VXFileAttributes existing;
        app->alert(app->fileAttributes(path, existing)
                       ? stringFormat(translate("An item with the same name already exists: \"%s\"."), path.c_str())
                       : stringFormat(translate("The file \"%s\" cannot be written: %s."), path.c_str(),
                                      zip.failure().c_str()));
        return false;
    }
    std::vector<VXChartDocument*> charts{chart};
    std::string const sport = sportFolder();
    for (std::string const& name : chart->linkedChartsCopy(chart->documentLevel(), sport)) {
        // A linked chart that is gone is left out; the rest of the pack is still written.
        if (VXChartDocument* other = findChart(name))
            charts.push_back(other);
        else
            app->alert(stringFormat(translate("Unable to add %s to the .zip file."), name.c_str()));
    }
    // The archive reads its entries when it is closed: their bytes are read now and kept until
    // then, so a file that goes meanwhile cannot empty the whole pack.
    std::list<std::string> contents;
    for (VXChartDocument* entry : charts) {
        std::string const name = app->lastPathComponent(entry->absolutePath());
        // A chart whose save failed (already shown) is left out rather than packed stale.
        if (!saveForExport(app, entry))
            continue;
        std::string bytes;
        if (!readChartFile(entry->absolutePath(), bytes)) {
            app->alert(stringFormat(translate("Unable to add %s to the .zip file."), name.c_str()));
            continue;
        }
        contents.push_back(std::move(bytes));
        if (!zip.addFromMemory(name, contents.back()))
            app->alert(stringFormat(translate("Unable to add %s to the .zip file."), name.c_str()));
    }
    if (!zip.close()) {
        std::string const failure = zip.failure();
        std::string ignored;
        app->deleteFile(path, ignored);
        app->alert(stringFormat(translate("The file \"%s\" cannot be written: %s."), path.c_str(), failure.c_str()));
        return false;
    }
    return true;
}
