#include "setup/VXUpgradeZYL3.h"

#include "home/VXHomeDocument.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileList.h"
#include "runtime/VXJSON.h"
#include "setup/VXImportFilesThread.h"
#include "runtime/VXTranslate.h"

std::string VXUpgradeZYL3::sideFileText(float tss)
{
    json::Object side;
    side["tssOverride"] = json::Value(tss);
    return json::Serialize(side);
}

void VXUpgradeZYL3::copyWorkouts(std::string const& workoutFolder, VXFileList const& files,
                                 std::string const& uniqueName, Calendar const& calendar,
                                 std::map<VXDate, double>& weights, std::string& errorText)
{
    VXPlatform* app = theVXPlatform();
    for (VXFileAttributes const& entry : files) {
        std::string const path = app->appendToPath(workoutFolder, entry.path());
        // The override goes with the copy as its side file, in place before the copy appears, so an
        // import running meanwhile never takes the workout without it.
        auto const tss = calendar.find(app->lastPathComponent(path));
        std::string const side = tss != calendar.end() ? sideFileText(tss->second) : std::string();
        std::string copied, error;
        if (!VXImportFilesThread::copyFileToImportDirectory(path, uniqueName, copied, error, side)) {
            errorText = error;
            // Told with the import that follows the upgrade, as at the drop.
            VXImportFilesThread::refuseUndated(path);
        } else {
            VXDate date;
            double weight = 0;
            if (bodyWeightFromZYL3(path, date, weight))
                weights[date] = weight;
        }
        ++_filesDone;
        report("worker", "value", stringFormat("%u", _filesDone));
    }
}
