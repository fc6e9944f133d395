/*
 * Runs the expression console: commands come in from the native peer, and text goes back to it.
 * onCommand deals with the keywords, and evaluateCommand, used by the derived panels, tries those
 * first and then evaluates the expression for each range selected in the window. formatResult
 * turns a result frame into a tab-separated table or a single value. The peer's input is locked
 * while a command runs, so the paths that answer one end with ready().
 */
#include "mainwindow/VXConsolePanel.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXNativeConsoleWidget.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <climits>
#include <memory>
#include <vector>

namespace {

// A unit tag given by a one-element text vector; empty otherwise.
std::string unitTag(VXDataFrame const& frame, char const* name)
{
    VXVector const* units = nullptr;
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it)
        if (it->first == name)
            units = it->second;
    return units && units->length() == 1 ? units->stringValue(0) : uINVALID;
}

// Matches the name exactly, case included, and gives null when the frame has no such vector.
VXVector const* exactVector(VXDataFrame const& frame, char const* name)
{
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it)
        if (it->first == name)
            return it->second;
    return nullptr;
}

bool isExtraColumn(std::string const& name)
{
    return name != "x" && name != "y" && name != "unitsx" && name != "unitsy";
}

std::string unitsName(std::string const& tag)
{
    VXDocumentHost* app = theDocumentHost();
    VXUnits const* units = app ? app->unitsWithTag(tag) : nullptr;
    return units ? units->name() : std::string();
}

// Without units a number is printed with "%f"; a vector that holds neither numbers nor strings
// gives an empty cell.
std::string cell(VXVector const& vector, unsigned int i, VXUnits const* units)
{
    if (vector.hasNumbers()) {
        if (vector.isNA(i))
            return xNA;
        return units ? units->format(vector.value(i), INT_MAX) : stringFormat("%f", vector.value(i));
    }
    if (vector.hasStrings())
        return vector.stringValue(i);
    return std::string();
}

// Brings its own leading tab, so the text can be appended straight to a line.
std::string extraCell(VXVector const& vector, unsigned int i)
{
    if (vector.hasNumbers())
        return vector.isNA(i) ? std::string("\tNA") : stringFormat("\t%f", vector.value(i));
    if (vector.hasStrings())
        return "\t" + vector.stringValue(i);
    return std::string();
}

} // namespace

VXConsolePanel::VXConsolePanel(VXWidgetBase* parent) : VXCustomWidget("BVNativeConsoleWidget", parent)
{
    onUpdateColors();
}

VXConsolePanel::~VXConsolePanel() = default;

VXNativeConsoleWidget* VXConsolePanel::nativeWidget() const
{
    return dynamic_cast<VXNativeConsoleWidget*>(VXCustomWidget::nativeWidget());
}

void VXConsolePanel::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    VXNativeConsoleWidget* peer = nativeWidget();
    VXDocumentHost* app = theDocumentHost();
    if (!peer || !app)
        return;
    peer->setBackgroundColor(app->color(VXPlatform::ColorBackground));
    peer->setTextColor(app->color(VXPlatform::ColorText));
}

void VXConsolePanel::addLine(std::string const& text)
{
    VXNativeConsoleWidget* peer = nativeWidget();
    if (!peer)
        return;
    peer->addString(text);
    if (text.empty() || text.back() != '\n')
        peer->addString("\n");
}

void VXConsolePanel::setTextColor(VXColor const& color)
{
    if (VXNativeConsoleWidget* peer = nativeWidget())
        peer->setTextColor(color);
}

void VXConsolePanel::setBackgroundColor(VXColor const& color)
{
    if (VXNativeConsoleWidget* peer = nativeWidget())
        peer->setBackgroundColor(color);
}

void VXConsolePanel::ready()
{
    if (VXNativeConsoleWidget* peer = nativeWidget())
        peer->ready();
}

bool VXConsolePanel::onCommand(std::string const& text)
{
    VXNativeConsoleWidget* peer = nativeWidget();
    if (!peer)
        return false;
    std::string command = text;
    trim(command);
    // Both keywords must call ready() themselves, because true tells the caller that the command
    // is finished.
    if (command.empty()) {
        peer->ready();
        return true;
    }
    if (command == "clear") {
        peer->clear();
        peer->ready();
        return true;
    }
    return false;
}

bool VXConsolePanel::evaluateCommand(std::string const& text, Kind const& kind)
{
    // The qualified name calls the base version. A virtual call would reach the derived onCommand,
    // which calls evaluateCommand again without end.
    if (VXConsolePanel::onCommand(text))
        return true;
    VXNativeConsoleWidget* peer = nativeWidget();
    if (!peer)
        return false;
    std::string command = text;
    trim(command);
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXDocumentBase* document = window ? window->document() : nullptr;
    // The command is refused, yet the prompt has to come back or the input would stay locked.
    if (!document || !kind.acceptsDocument(document)) {
        peer->ready();
        return false;
    }
    // An empty selection evaluates nothing: the prompt returns with no output, and the result is
    // still true.
    std::set<VXObject const*> selection;
    window->filterSelection(selection);
    std::set<std::string, InsensitiveCompare> tags;
    if (kind.sportTags)
        window->sportFilterSelection(tags);

    for (VXObject const* item : selection) {
        // A copy: a sync may drop an athlete's range while the command runs.
        std::unique_ptr<VXRangeItemBase> const copy(document->copyRangeByTag(item->tag()));
        VXRangeItemBase const* range = copy.get();
        if (!range)
            continue;
        if (kind.rangeHeadings)
            peer->addString(range->displayName() + "\n");
        // A new parser for each range, so that the error text of one range cannot be taken for
        // that of the next.
        std::unique_ptr<VXExpressionParser> parser(kind.newParser());
        std::unique_ptr<VXDataFrame> frame(parser->evaluate(command, document, range, tags));
        // A frame counts as a result only while the parser reports no error; with neither frame
        // nor error text, the general message is printed.
        if (frame && parser->error().empty()) {
            peer->addString(formatResult(*frame, document, kind.singleColumns));
            // The row count follows the table when y has more than one value; a single value
            // speaks for itself.
            VXVector const* y = exactVector(*frame, "y");
            if (y && y->length() > 1)
                peer->addString(stringFormat("(%'.0f rows)\n", static_cast<double>(static_cast<float>(y->length()))));
        } else if (!parser->error().empty()) {
            peer->addString(stringFormat(translate("Error: %s"), parser->error().c_str()));
        } else {
            peer->addString(translate("Unspecified error."));
        }
    }
    peer->ready();
    return true;
}

std::string VXConsolePanel::formatResult(VXDataFrame const& frame, VXDocumentBase* document, bool singleColumns) const
{
    VXVector const* y = exactVector(frame, "y");
    VXVector const* x = exactVector(frame, "x");
    if (!x && !y)
        return std::string();
    std::string const yTag = unitTag(frame, "unitsy");
    std::string const xTag = unitTag(frame, "unitsx");
    VXUnits const* yUnits = document->unitsWithTag(yTag);
    VXUnits const* xUnits = document->unitsWithTag(xTag);
    // Without y the additional columns have no length to match: they are left out.
    std::vector<VXVector const*> extras;
    if (y)
        for (auto it = frame.beginVector(); it != frame.endVector(); ++it)
            if (isExtraColumn(it->first) && it->second->length() == y->length())
                extras.push_back(it->second);

    std::string out;
    // The single value form needs exactly one y and no x values. With units, a y that is not
    // available prints as xNA, any other with its unit behind it.
    if (y && y->length() == 1 && (!x || x->length() == 0)) {
        if (y->hasStrings())
            out = y->stringValue(0);
        else if (yUnits)
            out = y->isNA(0) ? xNA : yUnits->formatWithUnits(y->value(0), INT_MAX);
        // The extra columns were chosen for having the length of y, which is 1 here, so index 0
        // exists in each.
        if (singleColumns)
            for (VXVector const* extra : extras)
                out += extraCell(*extra, 0);
        return out + "\n";
    }

    // The heading names the units of x and y, separated by a tab. Trimming drops the tab left over
    // when a name is empty, and no heading line appears when both are.
    std::string unitLine;
    if (!xTag.empty())
        unitLine += unitsName(xTag);
    if (!yTag.empty()) {
        if (!unitLine.empty())
            unitLine += "\t";
        unitLine += unitsName(yTag);
    }
    trim(unitLine);
    if (!unitLine.empty())
        out += unitLine + "\n";

    unsigned int const xLength = x ? x->length() : 0;
    unsigned int const yLength = y ? y->length() : 0;
    // The longer of x and y decides the number of rows: with three x values and two y values, the
    // third row holds x alone.
    unsigned int const rows = std::max(xLength, yLength);
    for (unsigned int i = 0; i < rows; ++i) {
        std::string line;
        if (i < xLength)
            line += cell(*x, i, xUnits);
        if (i < yLength) {
            // The tab goes in only after an x cell, so a table without x starts at the left edge.
            if (!line.empty())
                line += "\t";
            line += cell(*y, i, yUnits);
            // The extras share the length of y and so stay inside this branch; outside it, i could
            // run past their end.
            for (VXVector const* extra : extras)
                line += extraCell(*extra, i);
        }
        out += line + "\n";
    }
    return out;
}
