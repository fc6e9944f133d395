/*
 * Keeps one process-wide settings object behind a mutex. Both are function-local statics, built on
 * first use, and current() makes its copy while the lock is held.
 */
#include "soap/VXAltivanSettings.h"

#include <mutex>

namespace {

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

VXAltivanSettings& currentSettings()
{
    static VXAltivanSettings settings;
    return settings;
}

} // namespace

VXAltivanSettings VXAltivanSettings::current()
{
    std::lock_guard<std::mutex> const lock(settingsMutex());
    return currentSettings();
}

void VXAltivanSettings::setCurrent(VXAltivanSettings const& settings)
{
    std::lock_guard<std::mutex> const lock(settingsMutex());
    currentSettings() = settings;
}
