#pragma once

#include "runtime/VXObject.h"
#include "vocabulary/VXStringHelpers.h"

#include <list>
#include <string>

class VXCustomWidget;
class VXDocumentBase;
class VXImage;

// The stored description of one chart panel and the base of every panel kind: a name (the
// tag), case-insensitive tags, ordered linked charts and an owned thumbnail. Copies are whole
// values with their own thumbnail. Archiving and the linked-chart editing come with the chart
// model.
class VXPanelConfig : public VXObject {
public:
    VXPanelConfig();
    VXPanelConfig(VXPanelConfig const& other);
    VXPanelConfig& operator=(VXPanelConfig const& other);
    ~VXPanelConfig() override;

    // Empties tags and linked charts and frees the thumbnail; the name stays.
    virtual void clear();
    virtual std::string defaultTitle() const;
    virtual std::string mainPage() const;
    // A new copy of the same class, owned by the caller.
    virtual VXPanelConfig* clone() const;
    // The panel's widget as a child of parent; the base builds none.
    virtual VXCustomWidget* createWidget(VXCustomWidget* parent);
    virtual void updateFromDocument(VXDocumentBase* document);

    static VXObject* createObject();

    VXTagSet tags() const { return _tags; }
    void setTags(VXTagSet const& tags) { _tags = tags; }
    std::list<std::string>& linkedCharts() { return _linkedCharts; }
    unsigned int countLinkedCharts() const { return static_cast<unsigned int>(_linkedCharts.size()); }

    // Still owned by the configuration; null when there is none.
    VXImage* thumbnail() const { return _thumbnail; }
    // Takes ownership and frees the image held before.
    void setThumbnail(VXImage* image);

private:
    VXTagSet _tags;
    std::list<std::string> _linkedCharts;
    VXImage* _thumbnail = nullptr;
};
