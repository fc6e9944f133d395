/*
 * Edits one data series of a graph: its name, look, expression, axis units, rounding, legend entry
 * and annotation. The page keeps the series' tag and not a pointer, and series() looks the
 * configuration up again for each handler. Handlers compare the widget's value with the stored one
 * and call changed() after storing a difference, so filling the widgets with stored values does
 * not count as an edit. The expression takes a longer path: onExprChanged tidies the text,
 * onExprCompleted stores it, and validateWith parses it, takes over the resulting units or records
 * the error that validatePage shows.
 */
#include "chartconfig/VXChartSeriesPage.h"

#include "charts/VXChartDocument.h"
#include "charts/VXDataSeriesConfig.h"
#include "charts/VXGraphConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "dialogs/VXDialogFrameBase.h"
#include "expressions/VXExpressionParser.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "settings/VXEntryHelpers.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXComboWidget.h"
#include "ui/VXMenuItem.h"
#include "ui/VXPopupMenu.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXRangeItemBase.h"
#include "widgets/VXColorPickerWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

// The title is stored on each change, but the expression and the units wait for "completed", so
// half-typed text is neither stored nor looked up.
VX_BEGIN_ACTIONMAP(VXChartSeriesPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("", "visible", onVisible)
VX_ACTION("title", "changed", onTitleChanged)
VX_ACTION("charttype", "changed", onChartTypeChanged)
VX_ACTION("linestyle", "changed", onLineStyleChanged)
VX_ACTION("lineweight", "changed", onLineWeightChanged)
VX_ACTION("symbolstyle", "changed", onSymbolStyleChanged)
VX_ACTION("symbolsize", "changed", onSymbolSizeChanged)
VX_ACTION("color", "changed", onColorChanged)
VX_ACTION("expr", "changed", onExprChanged)
VX_ACTION("expr", "completed", onExprCompleted)
VX_ACTION("unitsy", "completed", onUnitsYCompleted)
VX_ACTION("unitsx", "completed", onUnitsXCompleted)
VX_ACTION("rounding", "changed", onRoundingChanged)
VX_ACTION("expressionmenu", "clicked", onExpressionMenu)
VX_ACTION("showinlegend", "clicked", onShowInLegendClicked)
VX_ACTION("annotation", "changed", onAnnotationChanged)
VX_END_ACTIONMAP()

VXChartSeriesPage::VXChartSeriesPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                                     VXCustomWidget* chartWidget)
    : VXChartPageBase(parent, tag, chart, chartWidget), _seriesTag(tag)
{
    // In the choice lists the word before each label is the value that is stored, and handlers
    // compare against some of them, such as "bar" and "none", so a key cannot be renamed here
    // alone. The rounding keys are powers of ten: -2 stands for 0.01. The widget tags likewise
    // have to match the action map, and each row's label is its field's tag plus "label", which
    // fillUnits relies on.
    config +=
        "pagetitle, VXStaticTextFieldWidget, 0, 0, 45, 1, center, \"Data Series Settings\"\n"
        "titlelabel, VXStaticTextFieldWidget, 0, 2, 12, 1, right|middle, \"Name\"\n"
        "title, VXTextFieldWidget, 13, 2, 37, 1, limit(50), \"\"\n"
        "charttypelabel, VXStaticTextFieldWidget, 0, 3.5, 12, 1, right|middle, \"Chart Type\"\n"
        "charttype, VXSegmentedWidget, 13, 3.5, 37, 1, left, \"line|Line|squareline|Square Line|bar|Bar\"\n"
        "linestylelabel, VXStaticTextFieldWidget, 0, 5, 12, 1, right|middle, \"Line Style\"\n"
        "linestyle, VXSegmentedWidget, 13, 5, 37, 1, left, \"none|None|solid|Solid|dot|Dot|dash|Dash\"\n"
        "lineweightlabel, VXStaticTextFieldWidget, 0, 6.5, 12, 1, right|middle, \"Line Weight\"\n"
        "lineweight, VXSegmentedWidget, 13, 6.5, 37, 1, left, \"thin|Thin|medium|Medium|thick|Thick\"\n"
        "symbolstylelabel, VXStaticTextFieldWidget, 0, 8, 12, 1, right|middle, \"Symbol Style\"\n"
        "symbolstyle, VXSegmentedWidget, 13, 8, 37, 1, left, \"none|None|circle|Circle|square|Square|triangle|Triangle\"\n"
        "symbolsizelabel, VXStaticTextFieldWidget, 0, 9.5, 12, 1, right|middle, \"Symbol Size\"\n"
        "symbolsize, VXSegmentedWidget, 13, 9.5, 37, 1, left, \"small|Small|medium|Medium|large|Large\"\n"
        "colorlabel, VXStaticTextFieldWidget, 0, 11, 12, 1, right|middle, \"Color\"\n"
        "color, VXColorPickerWidget, 13, 11, 10, 1, , \n"
        "exprlabel, VXStaticTextFieldWidget, 0, 12.5, 12, 1, right|middle, \"Expression\"\n"
        "expr, VXTextEditWidget, 13, 12.5, 37, 1, , \n"
        "exprerror, VXStaticTextFieldWidget, 13, 13.5, 37, 1, left|middle, \"\"\n"
        "spacer, VXStaticTextFieldWidget, 13, 14.5, 37, 0.5, , \"\"\n"
        "unitsylabel, VXStaticTextFieldWidget, 0, 15, 12, 1, right|middle, \"Y Axis\"\n"
        "unitsy, VXComboWidget, 13, 15, 18, 1, , \"\"\n"
        "unitsxlabel, VXStaticTextFieldWidget, 0, 16.5, 12, 1, right|middle, \"X Axis\"\n"
        "unitsx, VXComboWidget, 13, 16.5, 18, 1, , \"\"\n"
        "roundinglabel, VXStaticTextFieldWidget, 0, 18, 12, 1, right|middle, \"Rounding\"\n"
        "rounding, VXPullDownWidget, 13, 18, 18, 1, , "
        "\"0|1.0|-1|0.1|-2|0.01|-3|0.001|-4|0.0001|-5|0.00001|-6|0.000001|-7|0.0000001\"\n"
        "annotationlabel, VXStaticTextFieldWidget, 0, 19.5, 12, 1, right|middle, \"Annotation\"\n"
        "annotation, VXPullDownWidget, 13, 19.5, 18, 1, , "
        "\"none|None|topleft|Top Left|topright|Top Right|bottomleft|Bottom Left|bottomright|Bottom Right|"
        "aboveleft|Above Left|belowleft|Below Left|aboveright|Above Right|belowright|Below Right\"\n"
        "showinlegend, VXButtonWidget, 1, 21, 32, 1, check, \"Include in legend\"\n";
}

VXChartSeriesPage::~VXChartSeriesPage() = default;

// Returns a pointer into the graph's own series list, or null once the series has been removed.
// Fetch it again after anything that may run another handler, and do not keep it in a member.
VXDataSeriesConfig* VXChartSeriesPage::series()
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return nullptr;
    auto const it = graph->findDataSeriesByTag(_seriesTag);
    return it == graph->endDataSeries() ? nullptr : &*it;
}

// The tag of a fixed series has '@' right after the six letters of "series", as in "series@1".
// This page then locks chart type, expression, units and annotation, while name, colour and
// rounding stay editable.
bool VXChartSeriesPage::fixedSeries() const
{
    return _seriesTag.size() >= 7 && _seriesTag[6] == '@';
}

// Fills one units combo with the known unit names and shows the name of the stored unit. Its label
// is found by appending "label" to the tag, so "unitsy" also greys "unitsylabel" for a fixed
// series.
void VXChartSeriesPage::fillUnits(std::string const& tag, std::string const& unitTag)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    auto* combo = child<VXComboWidget>(tag);
    if (!combo || !home)
        return;
    std::vector<std::pair<std::string, VXUnits const*>> units = home->allUnits();
    // Ordered by name without regard to case; units whose names compare equal keep the order in
    // which they were listed.
    std::stable_sort(units.begin(), units.end(), [app](auto const& a, auto const& b) {
        return app->utf8CompareNoCase(a.second->name(), b.second->name()) < 0;
    });
    // A unit without a name could not be picked or typed, so it gets no entry.
    for (auto const& entry : units)
        if (!entry.second->name().empty())
            combo->addChoice(entry.second->name());
    std::string const name = app->unitsWithTag(unitTag)->name();
    if (combo->text() != name)
        combo->setText(name);
    if (fixedSeries()) {
        setWidgetEnabled(tag, false);
        setWidgetEnabled(tag + "label", false);
    }
}

// Loads the series into the widgets in stages, copying the values a stage needs before it sets the
// first widget and fetching the series again before the next stage. If the series has gone in
// between, the rest is left alone.
void VXChartSeriesPage::onInitialUpdate(std::string const&)
{
    VXDataSeriesConfig* data = series();
    if (!data)
        return;
    bool const fixed = fixedSeries();
    setStringValue("title", data->title());
    setStringValue("charttype", data->chartType());
    if (fixed) {
        setWidgetEnabled("charttype", false);
        setWidgetEnabled("charttypelabel", false);
    }
    // Each value set may run its handler, which reads the series anew.
    std::string const weight = data->lineWeight();
    std::string const style = data->lineStyle();
    std::string const size = data->symbolSize();
    std::string const symbol = data->symbolStyle();
    setStringValue("lineweight", weight);
    setStringValue("linestyle", style);
    setStringValue("symbolsize", size);
    setStringValue("symbolstyle", symbol);
    data = series();
    if (!data)
        return;
    if (auto* picker = child<VXColorPickerWidget>("color"))
        picker->setColor(data->color());
    if (auto* expr = child<VXTextEditWidget>("expr")) {
        expr->setWantReturn(false);
        setStringValue("expr", data->expr());
    }
    // Runs onExprChanged for the loaded text too, so that the field gets a height that suits it.
    postAction("expr", "changed", "");
    if (fixed) {
        setWidgetEnabled("expr", false);
        setWidgetEnabled("exprlabel", false);
    } else {
        // A check only: it shows an error in the stored expression but leaves the stored units
        // alone.
        validateExpr(false);
        if (auto* label = child<VXStaticTextFieldWidget>("exprlabel"))
            label->setMouseoverColor(static_cast<VXPlatform::ColorEnum>(3));
    }
    data = series();
    if (!data)
        return;
    // Both tags are copied before either combo is filled, since setting the first one's text may
    // run a handler that changes the series.
    std::string const unitsy = data->unitsyTag();
    std::string const unitsx = data->unitsxTag();
    fillUnits("unitsy", unitsy);
    fillUnits("unitsx", unitsx);
    data = series();
    if (!data)
        return;
    bool const legend = data->showInLegend();
    std::string const annotation = data->annotation();
    setStringValue("rounding", stringFormat("%d", data->rounding()));
    setButtonSelected("showinlegend", legend);
    setStringValue("annotation", annotation);
    if (fixed) {
        setWidgetEnabled("annotation", false);
        setWidgetEnabled("annotationlabel", false);
    }
}

// Runs on each selection of the page. The rows for drawing style apply to a configuration of type
// Chart and are hidden for other types.
void VXChartSeriesPage::onVisible(std::string const&)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    bool const chart = graph->configType() == VXGraphConfig::Chart;
    showWidget("charttype", chart);
    showWidget("linestyle", chart);
    // A weight has no meaning without a line, nor a symbol size without a symbol, so these rows
    // depend on the style shown in the widget above them.
    showWidget("lineweight", chart && stringValue("linestyle") != "none");
    showWidget("symbolstyle", chart);
    showWidget("symbolsize", chart && stringValue("symbolstyle") != "none");
    showWidget("color", chart);
    // Rows have appeared or gone, so the dialog has to arrange itself again.
    if (VXDialogFrameBase* frame = dialog())
        frame->layout(false);
}

// Shared path for the text settings: the getter and setter are passed as member pointers, for
// example lineStyle with setLineStyle. Returns true only if the value differed and was stored,
// which lets callers skip follow-up work when a widget merely reports the value it was loaded
// with.
bool VXChartSeriesPage::storeText(std::string const& value, std::string (VXDataSeriesConfig::*getter)() const,
                                  void (VXDataSeriesConfig::*setter)(std::string const&))
{
    VXDataSeriesConfig* data = series();
    if (!data || (data->*getter)() == value)
        return false;
    (data->*setter)(value);
    changed();
    return true;
}

// An empty name is stored like any other, and the page heading falls back to a general text;
// validatePage is what marks the field as invalid.
void VXChartSeriesPage::onTitleChanged(std::string const&)
{
    VXDataSeriesConfig* data = series();
    if (!data)
        return;
    std::string const title = stringValue("title");
    if (title == data->title())
        return;
    data->setTitle(title);
    changed();
    setStringValue("pagetitle", title.empty() ? std::string(translate("Data Series")) : title);
}

// The chosen key arrives in extra. "bar" has no line or symbols to style, so its four style rows
// are hidden.
void VXChartSeriesPage::onChartTypeChanged(std::string const& extra)
{
    VXDataSeriesConfig* data = series();
    if (!data || data->chartType() == extra)
        return;
    data->setChartType(extra);
    bool const lines = extra != "bar";
    for (char const* row : {"linestyle", "lineweight", "symbolstyle", "symbolsize"})
        showWidget(row, lines);
    changed();
}

void VXChartSeriesPage::onLineStyleChanged(std::string const& extra)
{
    // The row is switched only on a real change; its state when the page opens is set by
    // onVisible.
    if (storeText(extra, &VXDataSeriesConfig::lineStyle, &VXDataSeriesConfig::setLineStyle))
        showWidget("lineweight", extra != "none");
}

void VXChartSeriesPage::onLineWeightChanged(std::string const& extra)
{
    storeText(extra, &VXDataSeriesConfig::lineWeight, &VXDataSeriesConfig::setLineWeight);
}

void VXChartSeriesPage::onSymbolStyleChanged(std::string const& extra)
{
    if (storeText(extra, &VXDataSeriesConfig::symbolStyle, &VXDataSeriesConfig::setSymbolStyle))
        showWidget("symbolsize", extra != "none");
}

void VXChartSeriesPage::onSymbolSizeChanged(std::string const& extra)
{
    storeText(extra, &VXDataSeriesConfig::symbolSize, &VXDataSeriesConfig::setSymbolSize);
}

// There is no comparison with the stored colour here, so each "changed" action from the picker
// counts as an edit.
void VXChartSeriesPage::onColorChanged(std::string const&)
{
    VXDataSeriesConfig* data = series();
    auto* picker = child<VXColorPickerWidget>("color");
    if (!data || !picker)
        return;
    data->setColor(picker->color());
    changed();
}

// Tidies the text while it is being typed and stores nothing. Typographic double quotes, which
// text input may insert by itself, become plain ones.
void VXChartSeriesPage::onExprChanged(std::string const&)
{
    auto* expr = child<VXTextEditWidget>("expr");
    if (!expr)
        return;
    std::string text = stringValue("expr");
    replaceall(text, "\xE2\x80\x9C", "\"");
    replaceall(text, "\xE2\x80\x9D", "\"");
    // Written back only when something was replaced. Should that run this handler again, the
    // second pass finds nothing to replace and stops.
    if (text != expr->text())
        setStringValue("expr", text);
    VXRect const interior = expr->interiorRect();
    float const height = fittedHeight(expr->contentSize().height(), 1, 4);
    if (height != interior.height())
        resizeWidget("expr", VXSize(interior.width(), height), false);
}

// Surrounding blanks do not count as an edit: " a + b " over a stored "a + b" is only checked,
// which keeps units the user chose by hand. A different text is stored before validation, because
// validateWith reads the expression from the series, and changed() comes last so that views see
// the expression together with its units.
void VXChartSeriesPage::onExprCompleted(std::string const&)
{
    VXDataSeriesConfig* data = series();
    if (!data)
        return;
    std::string text = stringValue("expr");
    trim(text);
    if (text == data->expr()) {
        validateExpr(false);
        return;
    }
    data->setExpr(text);
    validateExpr(true);
    changed();
}

// Serves both axes; y selects the combo and the pair of accessors.
void VXChartSeriesPage::onUnitsCompleted(bool y)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    VXDataSeriesConfig* data = series();
    char const* tag = y ? "unitsy" : "unitsx";
    if (!data || !home || !child<VXComboWidget>(tag))
        return;
    std::string const stored = y ? data->unitsyTag() : data->unitsxTag();
    std::string const typed = stringValue(tag);
    // Names are compared, not tags. If two units share a name, leaving the field untouched keeps
    // the stored tag instead of swapping it for whichever unit the name lookup finds.
    if (typed == home->unitsWithTag(stored)->name())
        return;
    std::string const found = home->unitsWithName(typed)->tag();
    if (y)
        data->setUnitsyTag(found);
    else
        data->setUnitsxTag(found);
    changed();
}

void VXChartSeriesPage::onUnitsYCompleted(std::string const&)
{
    onUnitsCompleted(true);
}

void VXChartSeriesPage::onUnitsXCompleted(std::string const&)
{
    onUnitsCompleted(false);
}

void VXChartSeriesPage::onRoundingChanged(std::string const&)
{
    VXDataSeriesConfig* data = series();
    if (!data)
        return;
    // The widget's value is the key of the choice, so "0.01" arrives as "-2" and gives -2. Text
    // without a number gives 0, which is the key of "1.0".
    int const rounding = static_cast<int>(std::strtol(stringValue("rounding").c_str(), nullptr, 10));
    if (rounding == data->rounding())
        return;
    data->setRounding(rounding);
    changed();
}

// Accepts commands of the form "expr|text" with at least one character of text: "expr|x" puts "x"
// into the field, while "expr|" alone is ignored. The text replaces the whole expression.
void VXChartSeriesPage::onExpressionMenu(std::string const& extra)
{
    if (extra.size() <= 5 || extra.compare(0, 5, "expr|") != 0)
        return;
    setStringValue("expr", extra.substr(5));
    // The same two steps as typing, in the same order: "changed" straightens the quotes and fits
    // the height before "completed" stores and validates the text.
    postAction("expr", "changed", "");
    postAction("expr", "completed", "");
}

void VXChartSeriesPage::onShowInLegendClicked(std::string const&)
{
    VXDataSeriesConfig* data = series();
    auto* box = child<VXButtonWidget>("showinlegend");
    // A click that leaves the box equal to the stored setting is not an edit.
    if (!data || !box || box->selected() == data->showInLegend())
        return;
    data->setShowInLegend(box->selected());
    changed();
}

void VXChartSeriesPage::onAnnotationChanged(std::string const&)
{
    storeText(stringValue("annotation"), &VXDataSeriesConfig::annotation, &VXDataSeriesConfig::setAnnotation);
}

// Does not parse anything itself; it shows the result that validateWith last left in _exprError.
// The error row is visible only while there is a message, so the dialog is laid out again.
bool VXChartSeriesPage::validatePage()
{
    pageValid = true;
    if (stringValue("title").empty())
        setValid("title", false);
    if (auto* error = child<VXStaticTextFieldWidget>("exprerror")) {
        error->setText(_exprError);
        error->setValid(_exprError.empty());
        showWidget("exprerror", !_exprError.empty());
        if (VXDialogFrameBase* frame = dialog())
            frame->layout(false);
    }
    return pageValid;
}

// Parses the stored expression over the whole history and records the outcome. With adopt set, the
// units the result reports replace those of the series; without it the series stays untouched.
// Without a document there is no range to evaluate, and the earlier outcome remains.
void VXChartSeriesPage::validateWith(VXExpressionParser& parser, VXDocumentBase* document, bool adopt)
{
    VXDocumentHost* app = theDocumentHost();
    // A copy: an athlete's sync moves the whole history's range on its own thread.
    std::unique_ptr<VXRangeItemBase> const all(document ? document->copyRangeByTag(rALL) : nullptr);
    if (!series() || !app || !all)
        return;
    std::string const expression = series()->expr();
    std::unique_ptr<VXDataFrame> result(parser.validate(expression, document, all.get(), VXTagSet()));
    bool unitChanged = false;
    // Looked up again after the parser has run. If the series is gone by then, neither branch
    // applies and the last message stays.
    VXDataSeriesConfig* data = series();
    if (result && data) {
        _exprError.clear();
        if (adopt) {
            // First the x units, then the y units. A vector that is absent or does not hold
            // exactly one value says nothing definite about the axis, so the stored unit is kept.
            for (bool const y : {false, true}) {
                VXVector* units = result->vectorByName(y ? "unitsy" : "unitsx");
                if (!units || units->length() != 1)
                    continue;
                std::string const found = units->stringValue(0);
                if (found == (y ? data->unitsyTag() : data->unitsxTag()))
                    continue;
                std::string const name = app->unitsWithTag(found)->name();
                char const* combo = y ? "unitsy" : "unitsx";
                if (child<VXComboWidget>(combo) && stringValue(combo) != name)
                    setStringValue(combo, name);
                // Stored by tag after the combo has its text, so the exact unit from the result is
                // what remains even if another unit has the same name.
                if (y)
                    data->setUnitsyTag(found);
                else
                    data->setUnitsxTag(found);
                unitChanged = true;
            }
        }
    } else if (data) {
        // A parser that fails without a message still has to leave some text, because an empty
        // _exprError means the expression is valid.
        _exprError = parser.error();
        if (_exprError.empty())
            _exprError = translate("Unspecified error.");
        // Only an expression the user has just stored loses its units; a check alone (the page
        // being shown, an unchanged expression completed) leaves the stored series as it is.
        if (adopt) {
            data->setUnitsyTag(uINVALID);
            data->setUnitsxTag(uINVALID);
        }
    }
    result.reset();
    validatePage();
    // This marks the chart but announces nothing; onExprCompleted calls changed() after its
    // validation.
    if (unitChanged && chartDocument())
        chartDocument()->setDocumentModified(true);
}

// Opens the given submenus under the expression label. A disabled field, as for a fixed series,
// gets no menu.
void VXChartSeriesPage::showExpressionMenu(std::vector<VXMenuItem> const& submenus)
{
    auto* expr = child<VXTextEditWidget>("expr");
    if (!expr || !expr->enabled())
        return;
    auto* label = child<VXStaticTextFieldWidget>("exprlabel");
    if (!label)
        return;
    VXRect const r = label->exteriorRect();
    VXPopupMenu menu;
    // This tag routes the chosen item to onExpressionMenu through the action map, so items meant
    // to fill the field need commands that start with "expr|".
    menu.setTag("expressionmenu");
    for (VXMenuItem const& submenu : submenus)
        menu.addItem(submenu);
    // The menu's anchor is the label's lower left corner: a label at y 100 with height 16 gives
    // 116.
    menu.showMenu(this, VXPoint(r.x(), r.y() + r.height()), AlignMenuLeft);
}
