/*
 * Keeps a map from class names to registered factories and creates objects by looking a name up;
 * an unknown name gives null.
 */
#include "runtime/VXClass.h"

#include "runtime/VXObject.h"

std::map<std::string, VXClass*>* VXClass::_mapClasses = nullptr;

VXClass::VXClass(char const* name, Factory factory) : _name(name), _factory(factory)
{
    if (!_mapClasses)
        _mapClasses = new std::map<std::string, VXClass*>();
    // A null name stays unregistered, though its factory still works through the member
    // createObject.
    if (name)
        _mapClasses->emplace(name, this);
}

VXObject* VXClass::createObject(std::string const& name)
{
    if (!_mapClasses)
        return nullptr;
    auto it = _mapClasses->find(name);
    if (it == _mapClasses->end())
        return nullptr;
    return it->second->createObject();
}

VXObject* VXClass::createObject() const
{
    return _factory ? _factory() : nullptr;
}

void VXClass::dealloc()
{
    // Frees only the map; the VXClass entries are not deleted.
    delete _mapClasses;
    _mapClasses = nullptr;
}
