#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <cstddef>
#include <list>
#include <string>
#include <type_traits>

class VXCustomWidget;
class VXDocumentBase;
class VXImage;

// The stored description of one chart panel and the base of every panel kind: a name (the
// tag), case-insensitive tags, ordered linked charts and an owned thumbnail. Copies are whole
// values with their own thumbnail.
class VXPanelConfig : public VXObject {
public:
    VXPanelConfig();
    VXPanelConfig(VXPanelConfig const& other);
    VXPanelConfig& operator=(VXPanelConfig const& other);
    ~VXPanelConfig() override;

    // Compares name, tags (byte for byte) and linked charts; the thumbnail is not compared.
    bool compareObjects(VXObject const& other) const override;
    // Writes the panel part (not the name) into the given struct.
    void encode(VXEncoder* encoder) const override;
    // Reads the panel part; never fails. The name stays.
    bool decode(VXStructValue const& value) override;

    // Empties tags and linked charts and frees the thumbnail; the name stays.
    virtual void clear();
    virtual std::string defaultTitle() const;
    virtual std::string mainPage() const;
    // A new copy of the same class, owned by the caller.
    virtual VXPanelConfig* clone() const;
    // The panel's widget as a child of parent; the base builds none.
    virtual VXCustomWidget* createWidget(VXCustomWidget* parent);
    virtual void updateFromDocument(VXDocumentBase* document);
    // Takes in what updateFromDocument made in the shown configuration and this one lacks; the
    // base made nothing.
    virtual void takeProgramsPartOf(VXPanelConfig const& shown);

    static VXObject* createObject();

    // The name without its file extension.
    std::string title() const;

    VXTagSet tags() const { return _tags; }
    void setTags(VXTagSet const& tags) { _tags = tags; }
    VXTagSet::const_iterator beginTag() const { return _tags.begin(); }
    VXTagSet::const_iterator endTag() const { return _tags.end(); }

    // The linked charts are the chart document's chart list: an import may read them on a worker
    // while the main thread edits or saves the chart, so every member below takes the chart-list
    // lock. The list itself, for a configuration no other thread can see or under that lock.
    using LinkedCharts = std::list<std::string>;
    LinkedCharts& linkedCharts() { return _linkedCharts; }
    LinkedCharts linkedChartsCopy() const;
    unsigned int countLinkedCharts() const;
    // Names match as paths, part by part, without regard to case.
    bool hasLinkedChart(std::string const& name) const;
    // Inserts behind after (appends when after is not listed); nothing when name is listed.
    void addLinkedChart(std::string const& name, std::string const& after);
    void removeLinkedChart(std::string const& name);
    // Position of the entry equal to name byte for byte; -1 when none.
    int linkedChartsOrderByTag(std::string const& name) const;
    void moveLinkedChartUp(std::string const& name);
    void moveLinkedChartDown(std::string const& name);

    // The thumbnail is a picture (VXImage, the host's "BVImage"), whose class lives above the
    // chart documents: the configuration keeps it as an object and converts where the caller
    // knows the class. Copies of it come from VXPanelViews::copyPicture.
    // Still owned by the configuration; null when there is none.
    template <class Image = VXImage>
    Image* thumbnail() const
    {
        return dynamic_cast<Image*>(_thumbnail);
    }
    // Takes ownership and frees the picture held before.
    template <class Image>
    void setThumbnail(Image* image)
    {
        static_assert(std::is_base_of_v<VXImage, Image>, "a thumbnail is a picture");
        adoptThumbnail(image);
    }
    void setThumbnail(std::nullptr_t) { adoptThumbnail(nullptr); }

    // Stored thumbnails larger than these are dropped unread.
    static constexpr unsigned int maxThumbnailBytes = 4u << 20;
    static constexpr unsigned int maxThumbnailPixels = 4096;
    // The field of a picture's archive form that holds its PNG bytes (VXImage::fieldPicture).
    static constexpr unsigned int thumbnailPictureField = 4800;

protected:
    // The panel part with the given copy of the linked charts, for a kind that writes the list
    // twice and must write the same list both times.
    void encodePanel(VXEncoder* encoder, LinkedCharts const& linked) const;

private:
    void adoptThumbnail(VXObject* picture);
    // Under the chart-list lock.
    LinkedCharts::const_iterator findLinkedChart(std::string const& name) const;
    LinkedCharts::iterator findLinkedChart(std::string const& name);

    VXTagSet _tags;
    std::list<std::string> _linkedCharts;
    VXObject* _thumbnail = nullptr;
};
