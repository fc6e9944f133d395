#include "runtime/VXActionTarget.h"

namespace {

// Redirect hops on this thread's current delivery; a chain longer than this is a cycle.
thread_local int tRedirectDepth = 0;
constexpr int kMaxRedirectDepth = 64;

struct RedirectHop {
    RedirectHop() { ++tRedirectDepth; }
    ~RedirectHop() { --tRedirectDepth; }
    RedirectHop(RedirectHop const&) = delete;
    RedirectHop& operator=(RedirectHop const&) = delete;
};

} // namespace

VXActionTarget::VXActionTarget() = default;

VXActionTarget::~VXActionTarget() = default;

VX_ACTIONMAP const* VXActionTarget::thisActionMap()
{
    static VX_ACTIONMAP_ENTRY const _actionEntries[] = {{std::string(), std::string(), nullptr}};
    static VX_ACTIONMAP const actionMap = {nullptr, _actionEntries};
    return &actionMap;
}

VX_ACTIONMAP const* VXActionTarget::actionMap() const
{
    return thisActionMap();
}

VX_ACTIONMAP_ENTRY const* VXActionTarget::findHandler(VX_ACTIONMAP const* map, std::string const& sender,
                                                      std::string const& message) const
{
    if (!map || !map->entries)
        return nullptr;
    for (VX_ACTIONMAP_ENTRY const* row = map->entries; row->handler; ++row) {
        if (row->action != message)
            continue;
        if (row->sender.empty() ? sender == tag() || sender.empty() : row->sender == sender)
            return row;
    }
    return nullptr;
}

bool VXActionTarget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (_target) {
        // Targets that redirect to each other would recurse without end: such an action is
        // not handled.
        if (tRedirectDepth >= kMaxRedirectDepth)
            return false;
        RedirectHop const hop;
        return _target->action(sender, message, extra);
    }
    // The root's map has no base getter and no rows, so it is never searched.
    for (VX_ACTIONMAP const* map = actionMap(); map && map->baseMap; map = map->baseMap()) {
        if (VX_ACTIONMAP_ENTRY const* row = findHandler(map, sender, message)) {
            (this->*(row->handler))(extra);
            return true;
        }
    }
    return false;
}
