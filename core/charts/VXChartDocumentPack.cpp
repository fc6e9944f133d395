#include "charts/VXChartDocument.h"

#include "runtime/VXZipFile.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXTranslate.h"

bool VXChartDocument::isChartPack(std::string const& path)
{
    VXPlatform* app = theVXPlatform();
    if (!app || utf8CompareNoCase(app->pathExtension(path), "zip") != 0)
        return false;
    VXZipFile zip;
    if (!zip.open(path))
        return false;
    bool anyChart = false;
    for (VXFileAttributes const& entry : zip) {
        // A folder entry ("name/"), or a file of any other kind, makes the archive something else.
        if (utf8CompareNoCase(app->pathExtension(entry.path()), defaultExtension()) != 0)
            return false;
        anyChart = true;
    }
    return anyChart;
}
