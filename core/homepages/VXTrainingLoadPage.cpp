/*
 * Edits the optional constant and the four bounds of one training-load figure, whose
 * VXTrainingLoadFigure supplies texts, limits and document variables. onInitialUpdate() fills the
 * fields from the root's athlete document. When a field is completed, its handler reads that field
 * and its neighbours, clamps the value between them and the figure's limits, and passes it to
 * apply(). That writes it back to the field and, if it changed, to the document, followed by new
 * metrics and a widget update.
 */
#include "homepages/VXTrainingLoadPage.h"

#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXDecimalText.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

VX_BEGIN_ACTIONMAP(VXTrainingLoadPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("cancel", "clicked", onClose)
    VX_ACTION("constant", "completed", onConstantCompleted)
    VX_ACTION("warnlow", "completed", onWarnLowCompleted)
    VX_ACTION("warnhigh", "completed", onWarnHighCompleted)
    VX_ACTION("alertlow", "completed", onAlertLowCompleted)
    VX_ACTION("alerthigh", "completed", onAlertHighCompleted)
VX_END_ACTIONMAP()

VXTrainingLoadPage::VXTrainingLoadPage(VXCustomWidget* parent, VXRootWidget* root, VXTrainingLoadFigure const& figure)
    : VXDialogPageBase("BVNativeCustomWidget", parent, figure.tag, "", 0xFFFFFFFFu), _root(root), _figure(figure)
{
    config = layoutText(figure);
}

VXTrainingLoadPage::~VXTrainingLoadPage() = default;

// With a constant the rows sit at 1, 2.5 and 4 and the button at 6.5; without one the rows sit at
// 1 and 2.5 and the button at 5.
std::string VXTrainingLoadPage::layoutText(VXTrainingLoadFigure const& figure)
{
    std::string text;
    // Without a constant the rows move up by one and a half rows.
    double const top = figure.constantLabel ? 2.5 : 1;
    // A layout text is read the same way in every locale.
    auto row = [](double y) { return plainDecimalText(y); };
    if (figure.constantLabel) {
        text += std::string("contantlabel, VXStaticTextFieldWidget, 3, 1, 14, 1, right, \"") + figure.constantLabel +
                "\"\n";
        text += "constant, VXTextFieldWidget, 18, 1, 5, 1, left, \"\"\n";
    }
    text += "alertlabel1, VXStaticTextFieldWidget, 3, " + row(top) + ", 14, 1, right, \"Alert if less than\"\n";
    text += "alertlow, VXTextFieldWidget, 18, " + row(top) + ", 5, 1, , \"\"\n";
    text += "alertlabel2, VXStaticTextFieldWidget, 22, " + row(top) + ", 12, 1, right, \"or more than\"\n";
    text += "alerthigh, VXTextFieldWidget, 35, " + row(top) + ", 5, 1, , \"\"\n";
    text += "warnlabel1, VXStaticTextFieldWidget, 3, " + row(top + 1.5) + ", 14, 1, right, \"Warn if less than\"\n";
    text += "warnlow, VXTextFieldWidget, 18, " + row(top + 1.5) + ", 5, 1, , \"\"\n";
    text += "warnlabel2, VXStaticTextFieldWidget, 22, " + row(top + 1.5) + ", 12, 1, right, \"or more than\"\n";
    text += "warnhigh, VXTextFieldWidget, 35, " + row(top + 1.5) + ", 5, 1, , \"\"\n";
    text += "cancel, VXButtonWidget, 17, " + row(top + 4) + ", 10, 1.5, , \"Close\"\n";
    return text;
}

VXModalDialog* VXTrainingLoadPage::openDialog(VXRootWidget* root, VXTrainingLoadFigure const& figure)
{
    // The tiles that open these pages exist only while the bar shows an athlete; without one
    // there is nothing to edit.
    if (!root || !root->athleteDocument())
        return nullptr;
    return new VXModalDialog(translate(figure.title), root);
}

// Takes over both objects. A page that has the dialog as its parent is left to the dialog; any
// other page would have no owner and is deleted here without being shown.
void VXTrainingLoadPage::showPage(VXModalDialog* dialog, VXTrainingLoadPage* page)
{
    if (page->parent() == dialog)
        dialog->showDialog();
    else
        delete page;
    delete dialog;
}

// Reads as much of the start of the text as forms a number and ignores the rest. With a decimal
// comma, "5,5 kg" is rebuilt as "5.5" and gives 5.5. Text that does not start with a number gives
// 0, even if only a space comes first.
double VXTrainingLoadPage::leadingNumber(std::string const& text)
{
    // What the user types is read in the user's locale (the field shows "5,5" where the decimal
    // point is a comma), rebuilt in the form from_chars reads.
    std::string const point = localeDecimalPoint();
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t pos = 0;
    bool negative = false;
    // The sign is taken off here because from_chars rejects a leading plus; a minus is put back at
    // the return.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::string plain;
    while (pos < text.size() && digit(text[pos]))
        plain += text[pos++];
    if (!point.empty() && text.compare(pos, point.size(), point) == 0) {
        pos += point.size();
        plain += '.';
        while (pos < text.size() && digit(text[pos]))
            plain += text[pos++];
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t e = pos + 1;
        std::string exponent = "e";
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            exponent += text[e++];
        size_t const first = e;
        while (e < text.size() && digit(text[e]))
            exponent += text[e++];
        // An exponent counts only with digits behind it: "2e" stays 2, "2e1" gives 20.
        if (e > first)
            plain += exponent;
    }
    double value = 0;
    auto const result = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
    // Nothing parsed and out of range both end as 0, so "abc" and "1e999" read alike.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

// Reads the field's current text, not the stored value, so the handlers compare a bound with what
// its neighbours show.
double VXTrainingLoadPage::fieldNumber(std::string const& tag, int digits)
{
    return roundToDouble(leadingNumber(stringValue(tag)), digits);
}

void VXTrainingLoadPage::onInitialUpdate(std::string const&)
{
    VXAthleteDocument* athlete = _root ? _root->athleteDocument() : nullptr;
    if (!athlete)
        return;
    // A value that is not set leaves its field empty, and the handlers read an empty field as 0.
    auto fill = [&](char const* tag, VXTrainingLoadFigure::Value which) {
        double const value = athlete->trainingValue(_figure.values[which]);
        setStringValue(tag, value == vxunits::kNA ? std::string() : stringFormat("%f", value));
    };
    if (_figure.constantLabel)
        fill("constant", VXTrainingLoadFigure::Constant);
    fill("alerthigh", VXTrainingLoadFigure::AlertHigh);
    fill("alertlow", VXTrainingLoadFigure::AlertLow);
    fill("warnhigh", VXTrainingLoadFigure::WarnHigh);
    fill("warnlow", VXTrainingLoadFigure::WarnLow);
}

// Nothing is left to store here: the handlers apply each value as its field is completed.
void VXTrainingLoadPage::onClose(std::string const&) {}

void VXTrainingLoadPage::apply(VXTrainingLoadFigure::Value which, std::string const& tag, double value,
                               char const* format)
{
    // Written back even when the document stays as it is, so the field shows the clamped value
    // instead of what was typed.
    setStringValue(tag, stringFormat(format, value));
    VXAthleteDocument* athlete = _root ? _root->athleteDocument() : nullptr;
    if (!athlete || almostEqual(value, athlete->trainingValue(_figure.values[which])))
        return;
    // The order matters: the value has to be stored before updateMetrics() works with it, and the
    // metrics have to be new before the hint makes widgets such as the main bar read them.
    athlete->setTrainingValue(_figure.values[which], value);
    athlete->setDocumentModified(true);
    athlete->updateMetrics(1);
    athlete->onUpdateWidgets(HINT_PMCMETRICS, nullptr);
}

void VXTrainingLoadPage::onConstantCompleted(std::string const&)
{
    if (!_figure.constantLabel)
        return;
    // The lower limit is 7 for every figure, and the minimum and maximum arrays play no part. An
    // empty field reads as 0 and becomes 7.
    double const value = std::min(std::max(7.0, fieldNumber("constant", 0)), _figure.constantMaximum);
    apply(VXTrainingLoadFigure::Constant, "constant", value, "%.0f");
}

void VXTrainingLoadPage::onWarnLowCompleted(std::string const&)
{
    using F = VXTrainingLoadFigure;
    int const n = _figure.boundDigits;
    double own = fieldNumber("warnlow", n);
    // The upper limit is applied first and the lower one second, so the lower one wins if they
    // conflict. With low alert 20, high warning 100 and figure limits 0 to 500, 150 becomes 100
    // and 10 becomes 20.
    own = std::min(own, std::min(fieldNumber("warnhigh", n), _figure.maximum[F::WarnLow]));
    own = std::max(own, std::max(fieldNumber("alertlow", n), _figure.minimum[F::WarnLow]));
    apply(F::WarnLow, "warnlow", own, _figure.boundFormat);
}

void VXTrainingLoadPage::onWarnHighCompleted(std::string const&)
{
    using F = VXTrainingLoadFigure;
    int const n = _figure.boundDigits;
    double own = fieldNumber("warnhigh", n);
    // Held between the low warning and the high alert: for RAMP with -5 and 8 in those fields, 12
    // becomes 8.
    own = std::min(own, std::min(fieldNumber("alerthigh", n), _figure.maximum[F::WarnHigh]));
    own = std::max(own, std::max(fieldNumber("warnlow", n), _figure.minimum[F::WarnHigh]));
    apply(F::WarnHigh, "warnhigh", own, _figure.boundFormat);
}

void VXTrainingLoadPage::onAlertLowCompleted(std::string const&)
{
    using F = VXTrainingLoadFigure;
    int const n = _figure.boundDigits;
    double own = fieldNumber("alertlow", n);
    // No field lies below the low alert, so only the figure's minimum holds it there. For CTL with
    // low warning 40, 60 becomes 40 and -5 becomes 0.
    own = std::min(own, std::min(fieldNumber("warnlow", n), _figure.maximum[F::AlertLow]));
    own = std::max(own, _figure.minimum[F::AlertLow]);
    apply(F::AlertLow, "alertlow", own, _figure.boundFormat);
}

void VXTrainingLoadPage::onAlertHighCompleted(std::string const&)
{
    using F = VXTrainingLoadFigure;
    int const n = _figure.boundDigits;
    double own = fieldNumber("alerthigh", n);
    // No field lies above the high alert, so only the figure's maximum caps it. For CTL with high
    // warning 110, 600 becomes 500 and 90 is raised to 110.
    own = std::min(own, _figure.maximum[F::AlertHigh]);
    own = std::max(own, std::max(fieldNumber("warnhigh", n), _figure.minimum[F::AlertHigh]));
    apply(F::AlertHigh, "alerthigh", own, _figure.boundFormat);
}
