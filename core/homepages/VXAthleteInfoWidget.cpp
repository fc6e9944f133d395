/*
 * Puts the name and up to eight value and label pairs on one text baseline, and colours them by
 * hover and alert state. The setters create a node on first use, then call layout(false) and
 * onUpdateColors(); both passes therefore skip tiles that have not been set. kTiles gives a tile
 * its label and tag, and the tag decides whether the tile answers the mouse. clear() swaps in a
 * new content tree, so node pointers taken before it must not be used afterwards.
 */
#include "homepages/VXAthleteInfoWidget.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"

namespace {

struct TileSpec {
    char const* label;
    char const* tag;
    bool separator;
};

// Indexed by AthleteInfoMetric, so the rows must stay in the order of the enum. An empty tag makes
// a tile ignore hover and clicks.
constexpr TileSpec kTiles[VXAthleteInfoWidget::MetricCount] = {
    {"CTL", "ctlbutton", true},   {"ATL", "atlbutton", false}, {"TSB", "tsbbutton", false},
    {"RAMP", "rampbutton", false}, {"PMAX", "", true},         {"FRC", "", false},
    {"mFTP", "", false},           {"sFTP", "", true},
};

VXColor appColour(VXPlatform::ColorEnum index)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->color(index) : colorBlack;
}

// Null without a platform; the font helpers below turn a null font into 0.
VXFont const* plainFont(float size)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->font(size, false, false, false) : nullptr;
}

// Left and top alignment let layoutThis() place the text by the top left corner of its rectangle.
VXContent* makeTextNode(VXContent* root, float fontSize)
{
    auto* node = new VXContent(root);
    node->setHorzAlign(HorzAlignLeft);
    node->setVertAlign(VertAlignTop);
    node->setFont(plainFont(fontSize));
    return node;
}

// Removes a strip of the given width at the left edge of the free rectangle.
void cutLeft(VXRect& free, float width)
{
    free.subtractRect(VXRect(free.x(), free.y(), width, free.height()));
}

float fontBaseline(VXContent const* node)
{
    VXFont const* font = node->font();
    return font ? font->baseline() : 0;
}

float fontLineHeight(VXContent const* node)
{
    VXFont const* font = node->font();
    return font ? font->lineHeight() : 0;
}

float fontAverageWidth(VXContent const* node)
{
    VXFont const* font = node->font();
    return font ? font->averageWidth() : 0;
}

// The separators stand before tiles 0, 4 and 7, which splits the line into CTL to RAMP, PMAX to
// mFTP, and sFTP. For any other tile the result is -1.
int separatorIndex(int tile)
{
    return tile == 0 ? 0 : tile == 4 ? 1 : tile == 7 ? 2 : -1;
}

} // namespace

VXAthleteInfoWidget::VXAthleteInfoWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    // A new widget starts in the same state as an emptied one, with a root and three separators.
    clear();
}

VXAthleteInfoWidget::~VXAthleteInfoWidget() = default;

char const* VXAthleteInfoWidget::labelText(AthleteInfoMetric metric)
{
    return metric >= 0 && metric < MetricCount ? kTiles[metric].label : "";
}

char const* VXAthleteInfoWidget::tileTag(AthleteInfoMetric metric)
{
    return metric >= 0 && metric < MetricCount ? kTiles[metric].tag : "";
}

void VXAthleteInfoWidget::clear()
{
    // The items, name, separators and hover all point into the old tree, so they are reset before
    // destroyContent() takes it down.
    _items.assign(MetricCount, VXMetricItem());
    _name = nullptr;
    _separators[0] = _separators[1] = _separators[2] = nullptr;
    _hovered = nullptr;
    destroyContent();
    auto* root = new VXContent(nullptr);
    setContent(root);
    for (VXContent*& separator : _separators) {
        separator = new VXContent(root);
        separator->setBackgroundColor(appColour(VXPlatform::ColorLine), false);
    }
    layout(false);
}

void VXAthleteInfoWidget::setName(std::string const& name)
{
    if (!content())
        return;
    // Made once and reused by later calls. The layout below is needed each time, because the width
    // of the name shifts the tiles to its right.
    if (!_name)
        _name = makeTextNode(content(), 140);
    _name->setText(name, 0);
    layout(false);
    onUpdateColors();
}

void VXAthleteInfoWidget::setMetric(AthleteInfoMetric metric, std::string const& text, MetricAlert state)
{
    // The range check has to come first: the metric indexes both _items and kTiles.
    if (metric < 0 || metric >= MetricCount || !content())
        return;
    VXMetricItem& item = _items[static_cast<size_t>(metric)];
    item.state = state;
    if (!item.value)
        item.value = makeTextNode(content(), 140);
    item.value->setText(text, 0);
    if (!item.label) {
        item.label = makeTextNode(content(), 112);
        item.label->setText(kTiles[metric].label, 0);
        // Value and label get the same tag, so either half reacts to the mouse and posts the same
        // action.
        if (*kTiles[metric].tag) {
            item.value->setTag(kTiles[metric].tag);
            item.label->setTag(kTiles[metric].tag);
        }
    }
    layout(false);
    onUpdateColors();
}

void VXAthleteInfoWidget::clearMouseover()
{
    _hovered = nullptr;
    onUpdateColors();
}

void VXAthleteInfoWidget::onMouseEnterContent(VXContent* node)
{
    // Entering an untagged node, such as the name or a separator, leaves the present hover as it
    // is.
    if (!node || node->tag().empty())
        return;
    _hovered = node;
    onUpdateColors();
}

void VXAthleteInfoWidget::onMouseLeaveContent(VXContent*)
{
    _hovered = nullptr;
    onUpdateColors();
}

void VXAthleteInfoWidget::onMouseDownContent(VXPoint, unsigned int, VXContent* node)
{
    if (node && !node->tag().empty())
        postAction(node->tag(), "clicked", "");
}

// Hover wins over the alert state: a tile in AlertWarning shows ColorTextHover while the mouse is
// on it and returns to ColorWarning afterwards. Without either, value and label differ, ColorText
// against ColorCellText; otherwise they share one colour.
void VXAthleteInfoWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    if (_name)
        _name->setTextColor(appColour(VXPlatform::ColorText));
    for (VXMetricItem const& item : _items) {
        if (!item.value || !item.label)
            continue;
        VXPlatform::ColorEnum value = VXPlatform::ColorText;
        VXPlatform::ColorEnum label = VXPlatform::ColorCellText;
        if (_hovered && (_hovered == item.value || _hovered == item.label))
            value = label = VXPlatform::ColorTextHover;
        else if (item.state == AlertWarning)
            value = label = VXPlatform::ColorWarning;
        else if (item.state == AlertAlert)
            value = label = VXPlatform::ColorAlert;
        else if (item.state == AlertGood)
            value = label = VXPlatform::ColorGood;
        item.value->setTextColor(appColour(value));
        item.label->setTextColor(appColour(label));
    }
}

// Works from left to right: free is the part of the line still unused, and each element cuts its
// own width off the left. A node's top is the common baseline minus its own font's baseline, which
// lines up the 140 values with the smaller 112 labels.
void VXAthleteInfoWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    if (!content())
        return;
    VXRect free = content()->rect();

    float baseline = 0;
    if (_name) {
        VXRect const text = _name->textBounds(maxSize);
        // Dividing by 2.2 instead of 2 sets the name slightly above the middle. With a free height
        // of 40, a text height of 20 and a font baseline of 16, this is 16 + 9.09, rounded to 25,
        // and the text starts at 9.
        baseline = roundToFloat(fontBaseline(_name) + (free.height() - text.height()) / 2.2f, 0);
        _name->setRect(VXRect(free.x(), baseline - fontBaseline(_name), text.width(), text.height()));
        cutLeft(free, text.width());
    }

    for (int tile = 0; tile < MetricCount; ++tile) {
        VXMetricItem const& item = _items[static_cast<size_t>(tile)];
        if (!item.value || !item.label)
            continue;
        float const averageWidth = fontAverageWidth(item.value);
        int const separator = separatorIndex(tile);
        // With an average width of 7.5 a plain gap is 11.25 and one with a separator 15. At
        // free.x() 100 the line of width 1 then goes to 100 + 7.5 - 0.5 = 107, the middle of the
        // gap.
        float gap = 1.5f * averageWidth;
        if (separator >= 0) {
            gap = 2 * averageWidth;
            VXContent* node = _separators[separator];
            // Once the line is used up a separator would land over the name: it stays hidden.
            node->setVisible(free.width() > 0);
            float const lineHeight = fontLineHeight(item.value);
            node->setRect(VXRect(roundToFloat(free.x() + gap / 2 - 0.5f, 0),
                                 free.y() + roundToFloat((free.height() - lineHeight) / 2, 0), 1, lineHeight));
        }
        cutLeft(free, gap);
        // The loop goes on instead of stopping, since the tiles and separators further right must
        // be hidden as well.
        if (free.width() <= 0) {
            item.value->setVisible(false);
            item.label->setVisible(false);
            continue;
        }
        // Shown again explicitly, because an earlier, narrower layout may have hidden it.
        item.value->setVisible(true);
        VXRect const valueText = item.value->textBounds(maxSize);
        item.value->setRect(
            VXRect(free.x(), baseline - fontBaseline(item.value), valueText.width(), valueText.height()));
        cutLeft(free, valueText.width() + 0.125f * averageWidth);
        // The value may have taken the last of the space; the tile then shows its value without
        // the label.
        if (free.width() <= 0) {
            item.label->setVisible(false);
            continue;
        }
        item.label->setVisible(true);
        VXRect const labelText = item.label->textBounds(maxSize);
        item.label->setRect(VXRect(free.x(), baseline - fontBaseline(item.label), labelText.width(), baseline));
        cutLeft(free, labelText.width());
    }
}
