/*
 * Implements the base of the chart panels: its tags, its list of linked charts and the thumbnail
 * it owns. The linked list can be edited from another thread, so it is read and changed under
 * VXChartListLock and handed out as a copy. findLinkedChart takes no lock itself, so it must be
 * called, and its iterator used, while the caller holds the guard. Title, main page, cloning and
 * widget have plain defaults that panel kinds override.
 */
#include "charts/VXPanelConfig.h"

#include "charts/VXSensorDataPanelConfig.h"
#include "charts/VXMapPanelConfig.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXWorkoutConsolePanelConfig.h"
#include "charts/VXAthleteSettingsPanelConfig.h"
#include "charts/VXWorkoutSettingsPanelConfig.h"
#include "charts/VXDocumentPanelConfig.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "charts/VXPanelViews.h"
#include "workout/VXChartListLock.h"

#include <iterator>
#include <utility>

// The panel kinds, registered together so that their order is fixed.
static VXClass classVXPanelConfig("VXPanelConfig", &VXPanelConfig::createObject);
static VXClass classVXSensorDataPanelConfig("VXSensorDataPanelConfig", &VXSensorDataPanelConfig::createObject);
static VXClass classVXMapPanelConfig("VXMapPanelConfig", &VXMapPanelConfig::createObject);
static VXClass classVXAthleteConsolePanelConfig("VXAthleteConsolePanelConfig", &VXAthleteConsolePanelConfig::createObject);
static VXClass classVXWorkoutConsolePanelConfig("VXWorkoutConsolePanelConfig", &VXWorkoutConsolePanelConfig::createObject);
static VXClass classVXAthleteSettingsPanelConfig("VXAthleteSettingsPanelConfig", &VXAthleteSettingsPanelConfig::createObject);
static VXClass classVXWorkoutSettingsPanelConfig("VXWorkoutSettingsPanelConfig", &VXWorkoutSettingsPanelConfig::createObject);
static VXClass classVXDocumentPanelConfig("VXDocumentPanelConfig", &VXDocumentPanelConfig::createObject);

VXPanelConfig::VXPanelConfig() = default;

// The list is copied under the lock by linkedChartsCopy(), and the picture is duplicated because
// each panel deletes its own.
VXPanelConfig::VXPanelConfig(VXPanelConfig const& other)
    : VXObject(other), _tags(other._tags), _linkedCharts(other.linkedChartsCopy()),
      _thumbnail(other._thumbnail ? VXPanelViews::copyPicture(*other._thumbnail) : nullptr)
{
}

VXPanelConfig& VXPanelConfig::operator=(VXPanelConfig const& other)
{
    VXObject::operator=(other);
    if (this != &other) {
        _tags = other._tags;
        // Copied before the guard is taken, as linkedChartsCopy() locks too. After the swap the
        // old entries sit in the local list and are freed once the guard is gone.
        LinkedCharts linked = other.linkedChartsCopy();
        {
            VXChartListLock guard;
            _linkedCharts.swap(linked);
        }
        adoptThumbnail(other._thumbnail ? VXPanelViews::copyPicture(*other._thumbnail) : nullptr);
    }
    return *this;
}

VXPanelConfig::~VXPanelConfig()
{
    delete _thumbnail;
}

void VXPanelConfig::clear()
{
    _tags.clear();
    {
        VXChartListLock guard;
        _linkedCharts.clear();
    }
    setThumbnail(nullptr);
}

std::string VXPanelConfig::defaultTitle() const
{
    return "New Chart";
}

std::string VXPanelConfig::mainPage() const
{
    return "basicmain";
}

// Copies as the base type; a derived kind has to override this or its clone loses the derived
// part.
VXPanelConfig* VXPanelConfig::clone() const
{
    return new VXPanelConfig(*this);
}

// The base has no view of its own, so callers must expect null.
VXCustomWidget* VXPanelConfig::createWidget(VXCustomWidget*)
{
    return nullptr;
}

void VXPanelConfig::updateFromDocument(VXDocumentBase*) {}

void VXPanelConfig::takeProgramsPartOf(VXPanelConfig const&) {}

VXObject* VXPanelConfig::createObject()
{
    return new VXPanelConfig;
}

void VXPanelConfig::adoptThumbnail(VXObject* picture)
{
    // Adopting the picture already held would otherwise delete it and keep a dangling pointer.
    if (picture == _thumbnail)
        return;
    delete _thumbnail;
    _thumbnail = picture;
}

std::string VXPanelConfig::title() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->removePathExtension(tag()) : tag();
}

VXPanelConfig::LinkedCharts VXPanelConfig::linkedChartsCopy() const
{
    VXChartListLock guard;
    // The returned copy is complete before the guard is released.
    return _linkedCharts;
}

unsigned int VXPanelConfig::countLinkedCharts() const
{
    VXChartListLock guard;
    return static_cast<unsigned int>(_linkedCharts.size());
}

bool VXPanelConfig::hasLinkedChart(std::string const& name) const
{
    VXChartListLock guard;
    return findLinkedChart(name) != _linkedCharts.end();
}

VXPanelConfig::LinkedCharts::const_iterator VXPanelConfig::findLinkedChart(std::string const& name) const
{
    VXPlatform* app = theVXPlatform();
    // Names match as paths when a platform exists and by exact text otherwise.
    for (auto it = _linkedCharts.begin(); it != _linkedCharts.end(); ++it)
        if (app ? app->comparePaths(name, *it) == 0 : name == *it)
            return it;
    return _linkedCharts.end();
}

VXPanelConfig::LinkedCharts::iterator VXPanelConfig::findLinkedChart(std::string const& name)
{
    auto const found = static_cast<VXPanelConfig const*>(this)->findLinkedChart(name);
    // Erasing an empty range removes nothing but turns the const iterator into a mutable one; it
    // works for end() as well.
    return _linkedCharts.erase(found, found);
}

void VXPanelConfig::addLinkedChart(std::string const& name, std::string const& after)
{
    VXChartListLock guard;
    if (findLinkedChart(name) != _linkedCharts.end())
        return;
    // Stepping past the match makes insert place the name behind it: adding X after A to A, B
    // gives A, X, B. If the name to follow is not in the list, X is appended.
    auto at = findLinkedChart(after);
    if (at != _linkedCharts.end())
        ++at;
    _linkedCharts.insert(at, name);
}

void VXPanelConfig::removeLinkedChart(std::string const& name)
{
    VXChartListLock guard;
    auto const found = findLinkedChart(name);
    if (found != _linkedCharts.end())
        _linkedCharts.erase(found);
}

int VXPanelConfig::linkedChartsOrderByTag(std::string const& name) const
{
    VXChartListLock guard;
    int position = 0;
    for (std::string const& chart : _linkedCharts) {
        if (chart == name)
            return position;
        ++position;
    }
    return -1;
}

void VXPanelConfig::moveLinkedChartUp(std::string const& name)
{
    VXChartListLock guard;
    auto const found = findLinkedChart(name);
    // Tested before std::prev, which must not be applied to the first entry. Moving C up in A, B,
    // C gives A, C, B.
    if (found == _linkedCharts.end() || found == _linkedCharts.begin())
        return;
    std::swap(*found, *std::prev(found));
}

void VXPanelConfig::moveLinkedChartDown(std::string const& name)
{
    VXChartListLock guard;
    auto const found = findLinkedChart(name);
    // The order of the tests matters: std::next may be applied only to a found entry. The last one
    // has nowhere to go.
    if (found == _linkedCharts.end() || std::next(found) == _linkedCharts.end())
        return;
    std::swap(*found, *std::next(found));
}
