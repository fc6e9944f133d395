#pragma once

#include "runtime/VXObject.h"

#include <string>

class VXActionTarget;

// A member function of an action target that takes the action's extra text.
using VXActionHandler = void (VXActionTarget::*)(std::string const&);

// One row of an action map: (sender tag, action name) -> handler. The last row has no handler.
struct VX_ACTIONMAP_ENTRY {
    std::string sender;
    std::string action;
    VXActionHandler handler;
};

// A class's action map, chained to its base class's map.
struct VX_ACTIONMAP {
    VX_ACTIONMAP const* (*baseMap)();
    VX_ACTIONMAP_ENTRY const* entries;
};

// Base of every object that receives actions (sender tag, message, extra).
class VXActionTarget : public VXObject {
public:
    VXActionTarget();
    ~VXActionTarget() override;

    void setTarget(VXActionTarget* target) { _target = target; }
    VXActionTarget* target() const { return _target; }

    virtual VX_ACTIONMAP const* actionMap() const;
    virtual bool action(std::string const& sender, std::string const& message, std::string const& extra);

    static VX_ACTIONMAP const* thisActionMap();

    VX_ACTIONMAP_ENTRY const* findHandler(VX_ACTIONMAP const* map, std::string const& sender,
                                          std::string const& message) const;

private:
    VXActionTarget* _target = nullptr;
};

// In the class body of a class with its own action map.
#define VX_DECLARE_ACTIONMAP()                                                                      \
public:                                                                                             \
    static VX_ACTIONMAP const* thisActionMap();                                                     \
    VX_ACTIONMAP const* actionMap() const override;

// In the class's source file:
//   VX_BEGIN_ACTIONMAP(MyWidget, VXWidgetBase)
//       VX_ACTION("ok", mCLICKED, onOkClicked)
//   VX_END_ACTIONMAP()
#define VX_BEGIN_ACTIONMAP(Class, Base)                                                              \
    VX_ACTIONMAP const* Class::actionMap() const { return Class::thisActionMap(); }                  \
    VX_ACTIONMAP const* Class::thisActionMap()                                                      \
    {                                                                                               \
        using VXThisClass [[maybe_unused]] = Class;                                                 \
        static VX_ACTIONMAP const* (*const vxBaseMap)() = &Base::thisActionMap;                     \
        static VX_ACTIONMAP_ENTRY const _actionEntries[] = {

#define VX_ACTION(sender, message, handler)                                                         \
    {sender, message, static_cast<VXActionHandler>(&VXThisClass::handler)},

#define VX_END_ACTIONMAP()                                                                          \
        {std::string(), std::string(), nullptr}};                                                   \
        static VX_ACTIONMAP const actionMap = {vxBaseMap, _actionEntries};                          \
        return &actionMap;                                                                          \
    }
