#pragma once

#include <map>
#include <string>

class VXObject;

// Registry from class name to factory. Hosts register their implementations of the core's
// abstract bases under their class names during static initialisation; the core creates them
// by name. The first registration of a name wins.
class VXClass {
public:
    using Factory = VXObject* (*)();

    VXClass(char const* name, Factory factory);

    static VXObject* createObject(std::string const& name);
    VXObject* createObject() const;
    static void dealloc();

    char const* name() const { return _name; }

    // Created by the first registration, so static initialisers may run in any order.
    static std::map<std::string, VXClass*>* _mapClasses;

private:
    char const* _name;
    Factory _factory;
};
