#include "runtime/VXApp.h"

void VXApp::volumeMounted(std::string const& path)
{
    // Devices are recorded in the home document: without one there is nothing to do.
    if (!_homeDocument || path.empty())
        return;
    // TODO(device files): recognise the logger volume ("FLOGGER" with a "log" file giving a
    // serial number) and the Garmin volume ("Garmin/Activities" with "Garmin/Device.fit"), record
    // the device and offer the import page, once the import subsystem reads those files.
}

void VXApp::volumeUnmounted(std::string const&) {}
