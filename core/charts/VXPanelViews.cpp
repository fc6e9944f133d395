/*
 * Keeps one process-wide table of widget makers by panel kind, plus a single picture copier.
 * Registration and lookup both lock the table's mutex, but the function found is called only after
 * the lock is released.
 */
#include "charts/VXPanelViews.h"

#include <map>
#include <mutex>

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, VXPanelViews::WidgetMaker> makers;
    VXPanelViews::PictureCopier copier = nullptr;
};

// Built on first use: the upper libraries register from their static initialisers.
Registry& registry()
{
    static Registry instance;
    return instance;
}
}

void VXPanelViews::registerWidgetMaker(std::string const& kind, WidgetMaker maker)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.makers[kind] = maker;
}

VXPanelViews::WidgetMaker VXPanelViews::widgetMaker(std::string const& kind)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // Uses find because operator[] would add a null entry for each unknown kind asked for.
    auto const found = r.makers.find(kind);
    return found == r.makers.end() ? nullptr : found->second;
}

VXCustomWidget* VXPanelViews::makeWidget(std::string const& kind, VXPanelConfig& config, VXCustomWidget* parent)
{
    // Outside the lock: a widget may itself make the widgets of other panels.
    WidgetMaker const maker = widgetMaker(kind);
    return maker ? maker(config, parent) : nullptr;
}

void VXPanelViews::registerPictureCopier(PictureCopier copier)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.copier = copier;
}

VXObject* VXPanelViews::copyPicture(VXObject const& picture)
{
    // Only the pointer is read under the lock, so a slow copy does not hold up other lookups.
    PictureCopier copier = nullptr;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        copier = r.copier;
    }
    return copier ? copier(picture) : nullptr;
}
