#include "setup/VXUpgradeZYL3.h"

#include "home/VXHomeDocument.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "runtime/VXApp.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileList.h"
#include "runtime/VXJSON.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXTranslate.h"

namespace {

// Names taken by other files of the same athlete and start are passed over up to this suffix.
constexpr unsigned int maxNameAttempts = 30;

} // namespace

bool VXUpgradeZYL3::copyToImportFolder(std::string const& source, std::string const& uniqueName, std::string& copied,
                                       std::string& errorText)
{
    // The import thread reads the athlete and the start back from this name alone.
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    std::string const folder = home ? home->importDirectory(errorText) : std::string();
    if (folder.empty()) {
        if (errorText.empty())
            errorText = translate("The Import folder of the data store cannot be created.");
        return false;
    }
    VXDateTime start;
    if (!app->workoutDateTimeFromFile(source, start)) {
        errorText = stringFormat(translate("Unable to get workout date/time for %s."), source.c_str());
        return false;
    }
    std::string const extension = app->pathExtension(source);
    for (unsigned int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        std::string const name =
            attempt == 1 ? stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u.%s", uniqueName.c_str(), start.year(),
                                        start.month(), start.day(), start.hour(), start.minute(), start.second(),
                                        extension.c_str())
                         : stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u#%u.%s", uniqueName.c_str(), start.year(),
                                        start.month(), start.day(), start.hour(), start.minute(), start.second(),
                                        attempt, extension.c_str());
        std::string const target = app->appendToPath(folder, name);
        std::string ignored;
        if (app->copyFile(source, target, ignored)) {
            copied = target;
            app->setFileReadOnly(copied, false);
            return true;
        }
    }
    errorText = stringFormat(translate("Unable to generate a unique filename for %s."), source.c_str());
    return false;
}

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
        // Each file is whole with its side file before the quit flag is looked at again.
        if (isQuit())
            break;
        std::string const path = app->appendToPath(workoutFolder, entry.path());
        std::string copied, error;
        if (!copyToImportFolder(path, uniqueName, copied, error)) {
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
