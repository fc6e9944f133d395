#include "setup/VXUpgradeZYL3.h"

#include "home/VXHomeDocument.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "runtime/VXApp.h"
#include "setup/VXImportFilesThread.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileList.h"
#include "runtime/VXJSON.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXTranslate.h"

void VXUpgradeZYL3::writeSideFile(std::string const& copied, float tss)
{
    json::Object side;
    side["tssOverride"] = json::Value(tss);
    std::string ignored;
    // Without it the workout is imported without the override; nothing else depends on it.
    stringToFile(copied + ".meta", json::Serialize(side), ignored);
}

void VXUpgradeZYL3::copyWorkouts(std::string const& workoutFolder, VXFileList const& files,
                                 std::string const& uniqueName, Calendar const& calendar,
                                 std::map<VXDate, double>& weights, std::string& errorText)
{
    VXApp* app = theVXApp();
    for (VXFileAttributes const& entry : files) {
        std::string const path = app->appendToPath(workoutFolder, entry.path());
        std::string copied, error;
        if (!VXImportFilesThread::copyFileToImportDirectory(path, uniqueName, copied, error)) {
            errorText = error;
        } else {
            VXDate date;
            double weight = 0;
            if (bodyWeightFromZYL3(path, date, weight))
                weights[date] = weight;
            auto const tss = calendar.find(app->lastPathComponent(path));
            if (tss != calendar.end())
                writeSideFile(copied, tss->second);
        }
        ++_filesDone;
        report("worker", "value", stringFormat("%u", _filesDone));
    }
}
