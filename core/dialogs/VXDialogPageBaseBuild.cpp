/*
 * Turns the parsed items of a page into live widgets. buildDialog drops the old children, measures
 * the font, converts the page size from characters and rows to pixels, and then calls buildItem
 * for each item. buildItem picks the class by name, applies the option words and the text, and may
 * alter the rectangle it is handed before buildDialog applies it. Classes it does not know itself
 * come from a table of makers shared by all pages and guarded by gMakersMutex, which
 * registerWidgetMaker fills.
 */
#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXTime.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXComboWidget.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXProgressWidget.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXSecureTextWidget.h"
#include "ui/VXSegmentedWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXColorPickerWidget.h"
#include "widgets/VXFont.h"
#include "widgets/VXGridWidget.h"
#include "widgets/VXImageWidget.h"
#include "widgets/VXSliderWidget.h"
#include "widgets/VXVirtualGridWidget.h"

#include <climits>
#include <limits>
#include <map>
#include <mutex>

namespace {

// The makers of classes from above, by class name.
std::mutex gMakersMutex;
// A local static is built on first use, so a maker can be registered while other files' globals
// are still being constructed. Callers hold gMakersMutex.
std::map<std::string, VXDialogPageBase::WidgetMaker>& widgetMakers()
{
    static std::map<std::string, VXDialogPageBase::WidgetMaker> makers;
    return makers;
}

// The pointer is returned by value and the lock is released, so the maker itself runs unlocked and
// may register others.
VXDialogPageBase::WidgetMaker registeredMaker(std::string const& className)
{
    std::lock_guard<std::mutex> guard(gMakersMutex);
    auto const it = widgetMakers().find(className);
    return it == widgetMakers().end() ? nullptr : it->second;
}

float toPixels(float value, float unit)
{
    return roundToFloat(value * unit, 0);
}

// The number after "limit(", read as a whole number; no sign, saturating.
unsigned int limitNumber(std::string const& word)
{
    unsigned long long value = 0;
    // The index starts past the six characters of "limit(", and reading ends at the first
    // character that is no digit: "limit(40)" gives 40, while "limit()" and "limit(-5)" give 0.
    size_t i = 6;
    while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(word[i] - '0');
        // Clamping at each digit keeps the next multiplication by 10 well within unsigned long
        // long, however long the number is.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return negative ? 0u : static_cast<unsigned int>(value);
}

void applyFieldOptions(VXTextFieldWidget* field, std::vector<std::string> const& words, bool formatters)
{
    // "disable" and "limit(" work for both kinds of field, the rest only with formatters. Words
    // apply in order, so "whole|real" ends as real.
    for (std::string const& word : words) {
        if (word == "disable")
            field->setEnabled(false);
        else if (word.compare(0, 6, "limit(") == 0)
            field->setMaxLength(limitNumber(word));
        else if (!formatters)
            continue;
        else if (word == "whole")
            field->setFormatterType(FormatterWhole);
        else if (word == "integer")
            field->setFormatterType(FormatterInteger);
        else if (word == "nonnegative")
            field->setFormatterType(FormatterNonnegative);
        else if (word == "real")
            field->setFormatterType(FormatterReal);
        else if (word == "time")
            field->setFormatterType(FormatterTime);
        else if (word == "filename")
            field->setFormatterType(FormatterFilename);
    }
}

void applyAlignment(VXStaticWidget* label, std::vector<std::string> const& words)
{
    // The defaults come first, so "right" alone gives right and middle; of two words for the same
    // axis the later one wins.
    label->setHorzAlign(HorzAlignLeft);
    label->setVertAlign(VertAlignMiddle);
    for (std::string const& word : words) {
        if (word == "left")
            label->setHorzAlign(HorzAlignLeft);
        else if (word == "center")
            label->setHorzAlign(HorzAlignCenter);
        else if (word == "right")
            label->setHorzAlign(HorzAlignRight);
        else if (word == "top")
            label->setVertAlign(VertAlignTop);
        else if (word == "middle")
            label->setVertAlign(VertAlignMiddle);
        else if (word == "bottom")
            label->setVertAlign(VertAlignBottom);
    }
}

bool hasWord(std::vector<std::string> const& words, char const* word)
{
    for (std::string const& w : words) {
        if (w == word)
            return true;
    }
    return false;
}

} // namespace

void VXDialogPageBase::registerWidgetMaker(std::string const& className, WidgetMaker maker)
{
    std::lock_guard<std::mutex> guard(gMakersMutex);
    if (maker)
        widgetMakers()[className] = maker;
    else
        widgetMakers().erase(className);
}

void VXDialogPageBase::measureUnits()
{
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    charWidth = font ? font->averageWidth() : 0;
    // Line height plus 4 pixels is brought to an even number: a line height of 16.4 gives 10.2,
    // then 10, then 20. Without a font both units are 0 and each item's rectangle collapses to
    // nothing.
    rowHeight = font ? 2.0f * static_cast<float>(roundToUnsigned((font->lineHeight() + 4) / 2)) : 0;
}

VXRect VXDialogPageBase::itemRect(VXDialogItem const& item) const
{
    // Each value is rounded on its own, so adjoining items can end up a pixel apart: at 7.4 pixels
    // per character, an item at 1 with width 1 ends at 7 + 7 = 14, and one at 2 starts at 15.
    return VXRect(toPixels(item.x, charWidth), toPixels(item.y, rowHeight), toPixels(item.width, charWidth),
                  toPixels(item.height, rowHeight));
}

void VXDialogPageBase::buildDialog()
{
    // A handler of one of these children may be running right now (a page that rebuilds
    // itself from an action); they go on a later run-loop turn.
    while (beginChild() != endChild())
        VXDeferredDeletion::deleteLater(*beginChild());

    measureUnits();
    // On entry the size is in characters and rows, or negative when it is to be derived from the
    // items; on leaving it is in pixels.
    if (dialogWidth < 0) {
        float least = std::numeric_limits<float>::max();
        float most = -std::numeric_limits<float>::max();
        for (VXDialogItem const& item : items) {
            least = std::min(least, item.x);
            most = std::max(most, item.x + item.width);
        }
        // The left margin is repeated on the right: items from 2 to 30 give a width of 32
        // characters. The empty test keeps the extreme start values out of the sum, and 10 is the
        // fallback.
        dialogWidth = !items.empty() && most > least ? most + least : 10;
    }
    dialogWidth *= charWidth;
    if (dialogHeight < 0) {
        float least = std::numeric_limits<float>::max();
        float most = -std::numeric_limits<float>::max();
        for (VXDialogItem const& item : items) {
            least = std::min(least, item.y);
            most = std::max(most, item.y + item.height);
        }
        dialogHeight = !items.empty() && most > least ? most + least : 3;
    }
    dialogHeight *= rowHeight;
    dialogHeight = roundToFloat(dialogHeight, 0);
    dialogWidth = roundToFloat(dialogWidth, 0);
    setExteriorRect(VXRect(0, 0, dialogWidth, dialogHeight));

    for (VXDialogItem& item : items) {
        VXRect rect = itemRect(item);
        VXWidgetBase* widget = buildItem(item, rect);
        // Both are cleared before the checks, so an item whose widget fails keeps no pointer to
        // the one from an earlier build.
        item.widget = nullptr;
        item.rect = nullRect;
        if (widget && widget->parent() != this) {
            // Its peer could not be made: it never joined the page, so nothing would own it.
            delete widget;
            widget = nullptr;
        }
        if (!widget)
            continue;
        widget->setExteriorRect(rect);
        widget->setTag(item.tag());
        item.widget = widget;
        // Read back because the widget may settle on another size; showWidget takes this height as
        // the base for later growth.
        item.rect = widget->exteriorRect();
    }
    layout(false);
}

// Returns null for a class that is neither built in nor registered, and the item then stays
// without a widget. rect is in and out: buttons and segmented widgets can change it to fit their
// content.
VXWidgetBase* VXDialogPageBase::buildItem(VXDialogItem& item, VXRect& rect)
{
    std::string const& name = item.className;
    std::vector<std::string> words;
    ::splitString(item.options, '|', words);
    std::vector<std::string> pieces;
    ::splitString(item.text, '|', pieces);
    std::string const& text = item.text;

    if (name == "VXButtonWidget") {
        auto* button = new VXButtonWidget(this);
        button->setTag(item.tag());
        if (auto* frame = dynamic_cast<VXDialogFrameBase*>(parent()))
            button->setBackgroundColor(frame->backgroundColorIndex());
        bool imageShown = false;
        for (std::string const& word : words) {
            if (word == "check")
                button->setType(ButtonCheck);
            else if (word == "radio")
                button->setType(ButtonRadio);
            else if (word == "toggle")
                button->setType(ButtonToggle);
            else if (word == "image")
                imageShown = button->setImageUsingResource(text) || imageShown;
        }
        // For an image the text names the resource and is no caption. If no image could be shown,
        // the same text becomes the caption and the cell's height is given up for 0.
        if (!imageShown && !text.empty()) {
            rect.setHeight(0);
            button->setText(text);
        }
        return button;
    }
    if (name == "VXSegmentedWidget") {
        auto* segmented = new VXSegmentedWidget(this);
        segmented->setTag(item.tag());
        if (!text.empty()) {
            // Pieces go in pairs and a leftover one is dropped: "a|Alpha|b|Beta|c" adds two
            // choices.
            for (size_t i = 0; i + 1 < pieces.size(); i += 2)
                segmented->addChoice(pieces[i], pieces[i + 1]);
            segmented->sizeToContent();
            VXSize const natural = segmented->exteriorRect().size();
            // The natural size replaces the cell, and the words place it within: for a cell at 20,
            // 200 wide, and content 120 wide, "center" gives 60, "right" 100 and neither 20.
            float const cell = rect.width();
            for (std::string const& word : words) {
                if (word == "center")
                    rect.setX(rect.x() + (cell - natural.width()) / 2);
                else if (word == "right")
                    rect.setX(rect.x() + cell - natural.width());
            }
            rect.setSize(natural);
        }
        return segmented;
    }
    if (name == "VXPullDownWidget") {
        auto* pullDown = new VXPullDownWidget(this);
        pullDown->setTag(item.tag());
        if (!text.empty()) {
            for (size_t i = 0; i + 1 < pieces.size(); i += 2)
                pullDown->addChoice(pieces[i], pieces[i + 1]);
        }
        return pullDown;
    }
    if (name == "VXComboWidget") {
        auto* combo = new VXComboWidget(this);
        combo->setTag(item.tag());
        if (!text.empty()) {
            for (std::string const& piece : pieces)
                combo->addChoice(piece);
        }
        return combo;
    }
    if (name == "VXStaticTextFieldWidget" || name == "VXStaticWidget") {
        VXStaticWidget* label = nullptr;
        if (name == "VXStaticTextFieldWidget") {
            label = new VXStaticTextFieldWidget(this);
            if (VXPlatform* app = theVXPlatform())
                label->setFont(app->font("h1"));
        } else {
            label = new VXStaticWidget(this);
        }
        label->setTag(item.tag());
        if (!text.empty())
            label->setText(text);
        applyAlignment(label, words);
        return label;
    }
    if (name == "VXGroupBoxWidget") {
        auto* group = new VXGroupBoxWidget(this);
        group->setTag(item.tag());
        if (!text.empty())
            group->setText(0, text);
        return group;
    }
    if (name == "VXDateTimeWidget") {
        auto* picker = new VXDateTimeWidget(this);
        picker->setTag(item.tag());
        // The words add up as bits: date is 1, time is 2, both are 3, and neither leaves 0.
        unsigned int bits = 0;
        if (hasWord(words, "date"))
            bits |= 1;
        if (hasWord(words, "time"))
            bits |= 2;
        picker->setType(bits);
        // 1 January 1901 stands when there is no text. Otherwise the ISO form is tried first and
        // the other reading only if that fails.
        VXDate date(1901, 1, 1);
        if (!text.empty() && !date.setDateFromISOString(text))
            date.setDateFromString(text);
        picker->setDateTime(VXDateTime(date, nullTime));
        return picker;
    }
    if (name == "VXProgressWidget") {
        auto* progress = new VXProgressWidget(this);
        progress->setTag(item.tag());
        return progress;
    }
    if (name == "VXTextFieldWidget") {
        auto* field = new VXTextFieldWidget(this);
        field->setTag(item.tag());
        applyFieldOptions(field, words, true);
        return field;
    }
    if (name == "VXSecureTextWidget") {
        auto* field = new VXSecureTextWidget(this);
        field->setTag(item.tag());
        // A secure field skips the format words, so "whole" has no effect on it while "limit("
        // does.
        applyFieldOptions(field, words, false);
        return field;
    }
    if (name == "VXTokenFieldWidget") {
        auto* tokens = new VXTokenFieldWidget(this);
        tokens->setTag(item.tag());
        return tokens;
    }
    if (name == "VXTextEditWidget") {
        auto* edit = new VXTextEditWidget(this);
        edit->setTag(item.tag());
        for (std::string const& word : words) {
            if (word == "disable")
                edit->setEditable(false);
            else if (word == "nowrap")
                edit->setWordWrap(false);
            else if (word == "wrap")
                edit->setWordWrap(true);
        }
        return edit;
    }
    // Built-in names are tested before the registry, so a maker registered under one of them is
    // never asked.
    VXWidgetBase* other = nullptr;
    if (name == "VXColorPickerWidget")
        other = new VXColorPickerWidget(this);
    else if (name == "VXVirtualGridWidget")
        other = new VXVirtualGridWidget(this);
    else if (name == "VXGridWidget")
        other = new VXGridWidget(this);
    else if (name == "VXImageWidget")
        other = new VXImageWidget(this);
    else if (name == "VXSliderWidget")
        other = new VXSliderWidget(this);
    else if (WidgetMaker maker = registeredMaker(name))
        other = maker(this);
    if (other)
        other->setTag(item.tag());
    return other;
}
