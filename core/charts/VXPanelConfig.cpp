#include "charts/VXPanelConfig.h"

#include "runtime/VXClass.h"
#include "widgets/VXImage.h"

static VXClass classVXPanelConfig("VXPanelConfig", &VXPanelConfig::createObject);

VXPanelConfig::VXPanelConfig() = default;

VXPanelConfig::VXPanelConfig(VXPanelConfig const& other)
    : VXObject(other), _tags(other._tags), _linkedCharts(other._linkedCharts),
      _thumbnail(other._thumbnail ? other._thumbnail->clone() : nullptr)
{
}

VXPanelConfig& VXPanelConfig::operator=(VXPanelConfig const& other)
{
    VXObject::operator=(other);
    if (this != &other) {
        _tags = other._tags;
        _linkedCharts = other._linkedCharts;
        setThumbnail(other._thumbnail ? other._thumbnail->clone() : nullptr);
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
    _linkedCharts.clear();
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

VXPanelConfig* VXPanelConfig::clone() const
{
    return new VXPanelConfig(*this);
}

VXCustomWidget* VXPanelConfig::createWidget(VXCustomWidget*)
{
    return nullptr;
}

void VXPanelConfig::updateFromDocument(VXDocumentBase*) {}

VXObject* VXPanelConfig::createObject()
{
    return new VXPanelConfig;
}

void VXPanelConfig::setThumbnail(VXImage* image)
{
    if (image == _thumbnail)
        return;
    delete _thumbnail;
    _thumbnail = image;
}
