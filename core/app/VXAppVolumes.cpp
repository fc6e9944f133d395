// Removable volumes: recording devices recognised by the layout of their files.

#include "app/VXApp.h"

#include "home/VXDevice.h"
#include "home/VXHomeDocument.h"
#include "import/VXFitImport.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXFileReader.h"
#include "setup/VXGarminPage.h"
#include "workout/VXWorkoutDocument.h"

#include <cstdint>

namespace {

constexpr unsigned int kRegularFiles = 1;

} // namespace

// The serial number of a logger volume: from the first "log" file in its top folder whose
// header holds one; "" when none does.
static std::string loggerSerial(VXApp& app, std::string const& volume)
{
    VXFileList files;
    if (!app.contentsOfDirectory(volume, "log", 0, kRegularFiles, files))
        return std::string();
    for (VXFileAttributes const& file : files) {
        VXFileReader reader(app.appendToPath(volume, file.path()));
        int64_t const serial = serialFromLOG(reader);
        if (serial >= 0)
            return std::to_string(static_cast<uint32_t>(serial));
    }
    return std::string();
}

void VXApp::volumeMounted(std::string const& path)
{
    // Devices are recorded in the home document: without one there is nothing to do.
    if (!_homeDocument || path.empty())
        return;

    if (lastPathComponent(path) == "FLOGGER") {
        std::string const serial = loggerSerial(*this, path);
        if (!serial.empty()) {
            _homeDocument->addDevice(VXDevice("Factor", "Logger", serial));
            _homeDocument->setDocumentModified(true);
            VXGarminPage::run(nullptr, path, serial, "Factor", "Logger", "log");
        }
    }

    // Also made after the logger test: a volume holding both layouts is offered twice.
    // The page may have closed the home document meanwhile.
    if (!_homeDocument)
        return;
    std::string const garmin = appendToPath(path, "Garmin");
    std::string const activities = appendToPath(garmin, "Activities");
    VXFileAttributes attributes;
    if (!fileAttributes(activities, attributes))
        return;
    std::string serial, make, model;
    if (!garminDeviceinfo(appendToPath(garmin, "Device.fit"), serial, make, model))
        return;
    _homeDocument->addDevice(VXDevice(make, model, serial));
    _homeDocument->setDocumentModified(true);
    VXGarminPage::run(nullptr, activities, serial, make, model, "fit");
}

void VXApp::volumeUnmounted(std::string const&) {}
