/*
 * Stands in for a native text view in tests: setText and addText parse styled text into runs, and
 * the plain text, the tagged text and the selection limit come from those runs. setText empties
 * them and goes on through addText, so both share one path. Tab types have to be set before the
 * text, since stops are worked out as text is added.
 */
#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "ui/VXNativeTextEditWidget.h"
#include "ui/VXStyledText.h"

#include <map>
#include <string>
#include <vector>

// A text view that reads styled text as a real one does (VXStyledText) and keeps its runs.
class FakeTextEditPeer : public FakePeer<VXNativeTextEditWidget> {
public:
    bool editable = true;
    bool wrap = true;
    bool returns = false;
    VXColor background = colorWhite, alternate = colorWhite, textColour = colorBlack, readonlyColour;
    VXFont const* font = nullptr;
    std::string html;
    bool remoteAllowed = false;
    std::vector<VXStyledText::Run> runs;
    // Handed to every parse; setText does not reset it, as it clears only the runs and the stops.
    VXStyledText::State state;
    std::map<unsigned int, TabstopType> tabTypes;
    // One entry for each addText since the last setText, whose own text gives the first.
    std::vector<std::vector<VXStyledText::TabStop>> stopsPerCall;
    int textSets = 0;
    unsigned int selectionStart = 0, selectionLength = 0;

    std::string text() const override
    {
        std::string shown;
        for (auto const& run : runs)
            shown += run.text;
        return shown;
    }
    std::list<std::pair<std::string, std::string>> taggedText() override { return VXStyledText::taggedText(runs); }
    void setText(std::string const& styled) override
    {
        ++textSets;
        runs.clear();
        stopsPerCall.clear();
        addText(styled, nullptr);
    }
    void addText(std::string const& styled, VXFont const*) override
    {
        std::vector<VXStyledText::Run> added = VXStyledText::parse(styled, state);
        std::string plain;
        for (auto const& run : added)
            plain += run.text;
        // Test metrics: 8 points per byte, average width 8.
        stopsPerCall.push_back(VXStyledText::tabStops(
            plain, [](std::string const& field) { return 8.0f * static_cast<float>(field.size()); }, 8.0f,
            [this](unsigned int index) { return tabstopType(index); }));
        runs.insert(runs.end(), added.begin(), added.end());
    }
    void setFont(VXFont const* f) override { font = f; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setReadonlyTextColor(VXColor const& c) override { readonlyColour = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    void setAlternateBackgroundColor(VXColor const& c) override { alternate = c; }
    void setEditable(bool e) override { editable = e; }
    void setWordWrap(bool w) override { wrap = w; }
    bool wordWrap() const override { return wrap; }
    void setWantReturn(bool w) override { returns = w; }
    bool wantReturn() const override { return returns; }
    void setTabstopType(unsigned int index, TabstopType type) override { tabTypes[index] = type; }
    TabstopType tabstopType(unsigned int index) const override
    {
        // An index with no type set counts as left, so clearTabstops affects only text added
        // later.
        auto const it = tabTypes.find(index);
        return it == tabTypes.end() ? TabstopLeft : it->second;
    }
    void clearTabstops() override { tabTypes.clear(); }
    void setSelection(unsigned int start, unsigned int length) override
    {
        // Counted in bytes: with 5 shown, start 3 and length 2 is taken, but length 3 keeps the
        // old selection. The cast keeps a huge start from wrapping round where size_t is wider
        // than unsigned int.
        if (static_cast<size_t>(start) + length > text().size())
            return;
        selectionStart = start;
        selectionLength = length;
    }
    void appendHtml(std::string const& page, bool remote) override
    {
        html += page;
        // Once true it stays true, whatever later pages pass.
        remoteAllowed = remoteAllowed || remote;
    }
};
