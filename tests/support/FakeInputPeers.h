#pragma once

#include "FakePeer.h"

#include "runtime/VXDateTime.h"
#include "ui/VXNativeComboWidget.h"
#include "ui/VXNativeDateTimeWidget.h"
#include "ui/VXNativePullDownWidget.h"
#include "ui/VXNativeTextFieldWidget.h"
#include "ui/VXNativeTokenFieldWidget.h"

#include <string>
#include <utility>
#include <vector>

// Text field and secure text: starts empty, maximum length 100, formatter 0; a set reports
// "changed" like typing does.
class FakeTextFieldPeer : public FakePeer<VXNativeTextFieldWidget> {
public:
    std::string value, placeholder;
    // Only recorded: neither setText nor userTypes shortens text to this length, so with a limit
    // of 100 a text of 150 characters is kept whole.
    unsigned int limit = 100;
    FormatterEnum formatter = FormatterNone;
    VXColor textColour, background, placeholderColour;
    VXFont const* font = nullptr;
    // Counts setText calls only. Text entered through userTypes leaves it alone, so a test can
    // tell program writes from typing.
    int sets = 0;

    unsigned int maxLength() const override { return limit; }
    void setMaxLength(unsigned int length) override { limit = length; }
    FormatterEnum formatterType() const override { return formatter; }
    void setFormatterType(FormatterEnum type) override { formatter = type; }
    std::string text() const override { return value; }
    void setText(std::string const& text) override
    {
        ++sets;
        // Stored before the report, because a handler may call text(). There is no check for an
        // equal value, so setting the same text twice reports twice.
        value = text;
        editChanged();
    }
    std::string placeholderText() const override { return placeholder; }
    void setPlaceholderText(std::string const& text) override { placeholder = text; }
    void setPlaceholderTextColor(VXColor const& c) override { placeholderColour = c; }
    void setFont(VXFont const* f) override { font = f; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    // Takes the same path as setText but without counting a set.
    void userTypes(std::string const& text)
    {
        value = text;
        editChanged();
    }
    void userEndsEditing() { editCompleted(); }
};

// Setting tokens stores them silently; no notification is raised from here.
class FakeTokenFieldPeer : public FakePeer<VXNativeTokenFieldWidget> {
public:
    VXTagSet tokenSet, autocomplete;
    VXColor textColour, background;
    VXFont const* font = nullptr;
    VXTagSet tokens() const override { return tokenSet; }
    void setTokens(VXTagSet const& tokens) override { tokenSet = tokens; }
    void setAutocompleteTokens(VXTagSet const& tokens) override { autocomplete = tokens; }
    // The typed text is ignored: the whole set given to setAutocompleteTokens replaces whatever
    // completions held.
    void autoComplete(std::string const&, VXTagSet& completions) override { completions = autocomplete; }
    void setFont(VXFont const* f) override { font = f; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
};

// Entries are (tag, title); a separator has no tag and is marked by `separator`.
class FakePullDownPeer : public FakePeer<VXNativePullDownWidget> {
public:
    struct Entry {
        std::string tag, title;
        bool separator = false;
    };
    std::vector<Entry> entries;
    // Position in entries, with separators counted, or -1 for no selection.
    int selected = -1;
    // Counts attempts through both setSelection overloads, including those that return false.
    int selectionCalls = 0;
    VXFont const* font = nullptr;

    void setFont(VXFont const* f) override { font = f; }
    void removeAll() override
    {
        entries.clear();
        // The old index would point past the emptied list, and selection() uses it without an
        // upper bound check. No change is reported.
        selected = -1;
    }
    void addChoice(std::string const& tag, std::string const& title) override { entries.push_back({tag, title, false}); }
    void addSeparator() override { entries.push_back({"", "", true}); }
    bool setSelection(std::string const& tag) override
    {
        ++selectionCalls;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Separators are passed over whatever tag is asked for. With duplicate tags the first
            // entry wins.
            if (!entries[i].separator && entries[i].tag == tag) {
                selected = static_cast<int>(i);
                selectionChanged();
                return true;
            }
        }
        // An unknown tag keeps the previous selection and reports nothing.
        return false;
    }
    bool setSelection(unsigned int index) override
    {
        ++selectionCalls;
        // With no entries any index is accepted and reported, while selected stays as it was; this
        // must come before the range check, which would refuse every index.
        if (entries.empty()) {
            selectionChanged();
            return true;
        }
        if (index >= entries.size())
            return false;
        // The index may land on a separator. With entries A, separator, B, index 1 is accepted and
        // reported, yet selection() then answers an empty string; index 3 is refused.
        selected = static_cast<int>(index);
        selectionChanged();
        return true;
    }
    std::string selection() const override
    {
        return selected >= 0 && !entries[static_cast<size_t>(selected)].separator ? entries[static_cast<size_t>(selected)].tag
                                                                                   : std::string();
    }
    // Separators are included, so this is the upper bound for setSelection by index, not the
    // number of real choices.
    unsigned int count() const override { return static_cast<unsigned int>(entries.size()); }
};

// Unlike the text field, a set here is reported as a completed edit rather than as a change. The
// text is free: it need not be among the choices, and clearing the choices leaves it in place.
class FakeComboPeer : public FakePeer<VXNativeComboWidget> {
public:
    std::string value, placeholder;
    std::vector<std::string> choices;
    int sets = 0;
    VXFont const* font = nullptr;
    void setFont(VXFont const* f) override { font = f; }
    std::string text() const override { return value; }
    void setText(std::string const& text) override
    {
        ++sets;
        value = text;
        editCompleted();
    }
    std::string placeholderText() const override { return placeholder; }
    void setPlaceholderText(std::string const& text) override { placeholder = text; }
    void removeAll() override { choices.clear(); }
    void addChoice(std::string const& text) override { choices.push_back(text); }
    unsigned int count() const override { return static_cast<unsigned int>(choices.size()); }
    // An index past the end gives an empty string instead of reading outside the vector.
    std::string choice(unsigned int index) const override { return index < choices.size() ? choices[index] : std::string(); }
};

// Shows the date only and holds the not-set value until set; a set that changes the value
// reports "changed".
class FakeDateTimePeer : public FakePeer<VXNativeDateTimeWidget> {
public:
    unsigned int type = 1;
    VXDateTime value = nullDateTime;
    // The range is recorded only; setDateTime does not compare a value with it.
    VXDate minimum = VXDate(1901, 1, 1), maximum = VXDate(2049, 12, 31);
    VXColor textColour, background;
    VXFont const* font = nullptr;
    void setType(unsigned int t) override { type = t; }
    VXDateTime dateTime() const override { return value; }
    void setDateTime(VXDateTime const& v) override
    {
        // An equal value ends here, so a handler that writes the same date back does not set off
        // another report.
        if (v == value)
            return;
        value = v;
        dateChanged();
    }
    void setFont(VXFont const* f) override { font = f; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    void setMinDate(VXDate const& d) override { minimum = d; }
    void setMaxDate(VXDate const& d) override { maximum = d; }
};
