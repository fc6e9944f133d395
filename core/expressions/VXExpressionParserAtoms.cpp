/*
 * Reads one operand of a typed expression from the token stream and returns it as a frame. atom
 * chooses by the kind of currentToken, while parenthesis, list and tokFunction parse their inner
 * parts recursively through climb or expression. Every step must leave currentToken on the first
 * token it has not consumed, because the callers decide by it what follows. list passes a:b:step
 * and a;n on to range and repetition, which append to its y column and draw on the shared counters
 * generated and generatedTextBytes. Failure travels upwards as a null frame or false; in
 * validateMode the syntax and the limits are checked but list columns get no values.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "expressions/VXFusedExpression.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Ranges and repetitions of one evaluation make at most this many values together: typed text
// must not be able to exhaust memory or keep a worker busy for minutes, also not by spreading
// its ranges over many lists.
constexpr double maximumGenerated = 1000000;

// Repeated texts are bounded by their bytes too: a long text repeated within the value bound
// would still take gigabytes.
constexpr double maximumGeneratedTextBytes = 64.0 * 1024 * 1024;

// How often long loops look at the quit flag.
constexpr unsigned int quitPollInterval = 65536;

constexpr double notAvailable = VXVector::notAvailable;

// Digits with at most one point, read the same in every locale. A lone point reads as 0; a
// number too large for a double is not available, one too small is 0.
double readNumber(std::string const& digits)
{
    double value = 0;
    char const* const begin = digits.data();
    char const* const end = begin + digits.size();
    // The fixed format takes no exponent, so reading stops at a letter: "12e3" would give 12.
    auto const [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    (void)stop;
    // The same error code reports too large and too small. A nonzero digit before the point means
    // too large, so 1 followed by 400 zeros is not available, while 0.000...1 with 400 zeros
    // becomes 0.
    if (ec == std::errc::result_out_of_range) {
        for (char const* p = begin; p < end && *p != '.'; ++p)
            if (*p != '0')
                return notAvailable;
        return 0;
    }
    if (ec != std::errc())
        return 0;
    return value;
}

VXDataFrame* numberFrame(double value)
{
    auto* frame = new VXDataFrame(value);
    frame->createStringVector("unitsy", 1, 0)->add(uNONE);
    return frame;
}

VXDataFrame* textFrame(std::string const& value)
{
    auto* frame = new VXDataFrame();
    frame->createStringVector("y", 1, 0)->add(value);
    frame->createStringVector("unitsy", 1, 0)->add(uNONE);
    return frame;
}

// A vector of the kind of the model (numbers, else text) holding count placeholders.
VXVector* createLike(VXDataFrame* frame, std::string const& name, VXVector const& model, unsigned int count)
{
    // The count lets a column that first appears late start level with the other: if y already
    // holds 3 values, a new x begins with 3 placeholders.
    bool const numbers = model.hasNumbers();
    VXVector* v = numbers ? frame->createVector(name, count, 0) : frame->createStringVector(name, count, 0);
    if (count) {
        if (numbers)
            v->insert(0, count, notAvailable);
        else
            v->insert(0, count, std::string());
    }
    return v;
}

void appendPlaceholders(VXVector& to, unsigned int count)
{
    if (count == 0)
        return;
    if (to.hasNumbers())
        to.insert(to.length(), count, notAvailable);
    else
        to.insert(to.length(), count, std::string());
}

// The element's values when the kinds agree, else placeholders for the other axis' values.
void appendElement(VXVector& to, VXVector const* same, VXVector const* other)
{
    if (same && same->hasNumbers() && to.hasNumbers()) {
        std::vector<double> const values = same->values();
        // The old length is the offset for the new values and must be read before setLength: 2
        // values plus 3 give length 5, written from index 2.
        unsigned int const at = to.length();
        to.setLength(at + static_cast<unsigned int>(values.size()));
        to.setValues(at, static_cast<unsigned int>(values.size()), values.data());
    } else if (same && same->hasStrings() && to.hasStrings()) {
        unsigned int const n = same->length();
        std::vector<std::string> texts(n);
        same->stringValues(0, n, texts.data());
        unsigned int const at = to.length();
        to.setLength(at + n);
        to.setStringValues(at, n, texts.data());
    } else if (other) {
        appendPlaceholders(to, other->length());
    }
}

bool oneValue(VXVector const* v)
{
    return v && v->length() == 1;
}

} // namespace

VXDataFrame* VXExpressionParser::atom()
{
    // Quitting returns null without setting errorText.
    if (isQuit())
        return nullptr;
    if (!currentToken) {
        errorText = "Expected number or symbol.";
        return nullptr;
    }

    switch (currentToken->kind) {
    case tokenNumber: {
        VXDataFrame* frame = numberFrame(readNumber(currentToken->text));
        advance();
        return frame;
    }
    case tokenString: {
        VXDataFrame* frame = textFrame(currentToken->text);
        advance();
        return frame;
    }
    // An operator where an operand is expected can only be a unary one.
    case tokenOperator:
        return unaryOperator();
    case tokenOpenParen:
        // parenthesis returns a value that may still be fused; settle turns it into the frame that
        // atom has to return.
        return settle(parenthesis());
    case tokenOpenBrace:
        return list();
    case tokenSymbol: {
        // The name is copied before advance, after which currentToken no longer stands on the
        // symbol.
        std::string const name = currentToken->text;
        advance();
        return symbol(name);
    }
    case tokenFunction: {
        if (isQuit())
            return nullptr;
        std::vector<std::string> argumentTexts;
        return tokFunction(argumentTexts);
    }
    // None of these can begin an operand, so they leave the switch for the error below.
    case tokenCloseParen:
    case tokenComma:
    case tokenCloseBrace:
    case tokenColon:
    case tokenSemicolon:
        break;
    }
    errorText = stringFormat(translate("Unexpected '%s'."), currentToken->text.c_str());
    return nullptr;
}

std::unique_ptr<VXFusedExpression> VXExpressionParser::parenthesis()
{
    advance();
    std::unique_ptr<VXFusedExpression> value;
    // Either side of the comma may be left out: "(, b)" and "(a, )" put an empty frame in its
    // place. The comma is not consumed here, so that the pair branch below still finds it.
    if (currentToken && currentToken->kind == tokenComma)
        value = std::make_unique<VXFusedExpression>(new VXDataFrame());
    else
        value = climb(1);
    if (!value)
        return nullptr;

    if (currentToken && currentToken->kind == tokenComma) {
        advance();
        // cross works on frames, so the left side is settled before the right one is parsed. Both
        // stay owned here and are freed once the pair is made.
        std::unique_ptr<VXDataFrame> const first(settle(std::move(value)));
        if (!first)
            return nullptr;
        std::unique_ptr<VXDataFrame> right;
        if (currentToken && currentToken->kind == tokenCloseParen)
            right.reset(new VXDataFrame());
        else
            right.reset(expression(1));
        VXDataFrame* pair = right ? cross(first.get(), right.get()) : nullptr;
        if (pair)
            value = std::make_unique<VXFusedExpression>(pair);
    }

    if (!currentToken || currentToken->kind != tokenCloseParen) {
        errorText = "Unmatched '('.";
        return nullptr;
    }
    advance();
    return value;
}

VXDataFrame* VXExpressionParser::list()
{
    auto frame = std::make_unique<VXDataFrame>();
    advance();
    // An empty list is valid: it has a y without values and the unit uNONE.
    if (currentToken && currentToken->kind == tokenCloseBrace) {
        frame->addVector("y", VXVector());
        frame->createStringVector("unitsy", 1, 0)->add(uNONE);
        advance();
        return frame.release();
    }

    // Both point into frame, which owns the columns. The first element that brings a y or an x
    // fixes the kind of that column, numbers or text, for the whole list.
    VXVector* listY = nullptr;
    VXVector* listX = nullptr;
    bool failed = false;

    while (!failed && currentToken && currentToken->kind != tokenCloseBrace) {
        std::unique_ptr<VXDataFrame> element(expression(1));
        VXVector const* y = element ? element->vectorByName("y") : nullptr;
        VXVector const* x = element ? element->vectorByName("x") : nullptr;

        // Columns are created before the element's own values are appended, so the placeholder
        // count covers earlier elements only. The units come from the element that creates the
        // column.
        if (y && !listY) {
            listY = createLike(frame.get(), "y", *y, listX ? listX->length() : 0);
            VXVector const* units = element->vectorByName("unitsy");
            if (!frame->vectorByName("unitsy") && units && units->length() == 1 && units->hasStrings())
                frame->addVector("unitsy", units->copyV(0, 0xFFFFFFFFu));
        }
        if (x && !listX) {
            listX = createLike(frame.get(), "x", *x, listY ? listY->length() : 0);
            VXVector const* units = element->vectorByName("unitsx");
            if (!frame->vectorByName("unitsx") && units && units->length() == 1 && units->hasStrings())
                frame->addVector("unitsx", units->copyV(0, 0xFFFFFFFFu));
        }

        // A range or repetition must start from exactly one value; after anything else ':' or ';'
        // ends in the error below. A single y also guarantees that listY exists, which the
        // dereferences rely on.
        bool const single = oneValue(y);
        if (single && currentToken && currentToken->kind == tokenColon) {
            failed = !range(*listY, *y);
        } else if (single && currentToken && currentToken->kind == tokenSemicolon) {
            failed = !repetition(*listY, *y);
        } else if (!validateMode) {
            if (listY)
                appendElement(*listY, y, x);
            // Each column is told about the other axis, so that both grow together: an element
            // with 2 y values and no x adds 2 placeholders to x.
            if (listX)
                appendElement(*listX, x, y);
        }

        // A comma directly before '}' is accepted, since the loop then ends on the brace: "{1,}"
        // is a list of one value.
        if (currentToken && currentToken->kind == tokenComma) {
            advance();
        } else if (!currentToken || currentToken->kind != tokenCloseBrace) {
            errorText = translate("Expected ',' or '}'.");
            failed = true;
        }
    }

    // The loop also ends when the tokens run out, as after "{1,", so the closing brace has to be
    // checked again.
    if (!failed) {
        if (currentToken && currentToken->kind == tokenCloseBrace) {
            advance();
        } else {
            errorText = translate("Expected '}'.");
            failed = true;
        }
    }
    if (failed)
        return nullptr;
    return frame.release();
}

// Appends the start, then steps up to and including the end: 1:10:3 gives 1, 4, 7 and 10, as the
// next value, 13, lies beyond the end. The current token is the ':' on entry.
bool VXExpressionParser::range(VXVector& listY, VXVector const& startY)
{
    advance();
    std::unique_ptr<VXDataFrame> endFrame(expression(1));
    VXVector const* endY = endFrame ? endFrame->vectorByName("y") : nullptr;
    if (!oneValue(endY) || !endY->hasNumbers() || !startY.hasNumbers()) {
        errorText = stringFormat(translate("Unexpected '%s' after :.\n"),
                                 currentToken ? currentToken->text.c_str() : "");
        return false;
    }

    // Stays 1 when no step is written.
    double step = 1;
    if (currentToken && currentToken->kind == tokenColon) {
        advance();
        std::unique_ptr<VXDataFrame> stepFrame(expression(1));
        VXVector const* stepY = stepFrame ? stepFrame->vectorByName("y") : nullptr;
        if (oneValue(stepY))
            step = stepY->value(0);
    }

    double const first = startY.value(0);
    double const last = endY->value(0);
    if (first == notAvailable || last == notAvailable) {
        errorText = translate("A range needs numbers at both ends.");
        return false;
    }
    // Almost equal ends count as upwards, so 5:5 gives the single value 5.
    bool const upwards = first < last || almostEqual(first, last);
    // The values count upwards from the start: a step that is zero, not available or negative
    // while the end lies above would never reach it.
    if (step == notAvailable || !std::isfinite(step) || almostEqual(step, 0) || (step < 0 && upwards)) {
        errorText = translate("The step of a range must lead from its start to its end.");
        return false;
    }
    // An end below the start is no error; the range just adds no values and uses up none of the
    // allowance.
    if (!upwards)
        return true;
    double const room = maximumGenerated - generated;
    // Ends that are almost equal may still lie the wrong way round: no negative span.
    double const span = std::max(0.0, (last - first) / step);
    // An infinite span fails this test too, so it never reaches the cast to a size in the reserve
    // below.
    if (!(span < room)) {
        errorText = translate("A range or repetition makes too many values.");
        return false;
    }
    if (validateMode) {
        // The start counts as well: 1:10:3 has a span of 3 and is charged as 4 values. Charging
        // here lets validation refuse several ranges that are too large only together.
        generated += std::floor(span) + 1;
        return true;
    }

    std::vector<double> values;
    // One extra place is for the start, the other for a final value that only almostEqual lets in.
    values.reserve(static_cast<size_t>(span) + 2);
    for (unsigned int i = 0;; ++i) {
        // Multiplying from the start, instead of adding the step each time, keeps rounding errors
        // from piling up.
        double const v = first + i * step;
        // almostEqual is there for an end that rounding just misses, such as 3 * 0.1, which comes
        // out slightly above 0.3.
        if (!(v < last || almostEqual(v, last)))
            break;
        // Rounding can hold the values on one spot near the end; the room is the bound.
        if (values.size() >= room) {
            errorText = translate("A range or repetition makes too many values.");
            return false;
        }
        // The first poll comes at i = 65535, so short ranges never pay for it. Quitting returns
        // false without an errorText.
        if (i % quitPollInterval == quitPollInterval - 1 && isQuit())
            return false;
        values.push_back(v);
    }
    generated += static_cast<double>(values.size());
    // listY grows only now, so a range refused above leaves it as it was.
    unsigned int const at = listY.length();
    auto const n = static_cast<unsigned int>(values.size());
    listY.setLength(at + n);
    if (listY.hasNumbers()) {
        listY.setValues(at, n, values.data());
    } else {
        // A list that began with a text has a string column, so the numbers are set one by one
        // instead of as a block.
        for (unsigned int i = 0; i < n; ++i) {
            if (i % quitPollInterval == quitPollInterval - 1 && isQuit())
                return false;
            listY.set(at + i, values[i]);
        }
    }
    return true;
}

// Appends the value count times: 7;3 gives 7, 7, 7. The current token is the ';' on entry.
bool VXExpressionParser::repetition(VXVector& listY, VXVector const& valueY)
{
    advance();
    std::unique_ptr<VXDataFrame> countFrame(expression(1));
    VXVector const* countY = countFrame ? countFrame->vectorByName("y") : nullptr;
    if (!oneValue(countY) || !countY->hasNumbers()) {
        errorText = stringFormat(translate("Unexpected '%s' after ;.\n"),
                                 currentToken ? currentToken->text.c_str() : "");
        return false;
    }
    double const count = countY->value(0);
    if (count == notAvailable) {
        errorText = translate("A repetition needs a count.");
        return false;
    }
    // A count of zero or less is valid and adds nothing.
    if (count <= 0)
        return true;
    // A fraction rounds up, so a count of 2.5 makes 3 copies.
    double const copies = std::ceil(count);
    double const bytes = valueY.hasStrings() ? copies * static_cast<double>(valueY.stringValue(0).size()) : 0;
    // Written as negated comparisons so that a count that is not a number is refused before the
    // cast below. A text of 100 bytes repeated 1000000 times passes the value bound but not the
    // byte bound, as it needs 100000000 bytes against 67108864.
    if (!(copies <= maximumGenerated - generated) || !(bytes <= maximumGeneratedTextBytes - generatedTextBytes)) {
        errorText = translate("A range or repetition makes too many values.");
        return false;
    }
    // Charged before the validation return, so that validation applies the same limits as
    // evaluation.
    generated += copies;
    generatedTextBytes += bytes;
    if (validateMode)
        return true;
    auto const n = static_cast<unsigned int>(copies);
    if (valueY.hasStrings())
        listY.insert(listY.length(), n, valueY.stringValue(0));
    else
        listY.insert(listY.length(), n, valueY.value(0));
    return true;
}

// Parses the arguments up to ')' and calls the function with them. argumentTexts receives the
// source text of each argument in order, including one that fails to parse.
VXDataFrame* VXExpressionParser::tokFunction(std::vector<std::string>& argumentTexts)
{
    argumentTexts.clear();
    // position lies just behind the current token, so before the advance it marks where the text
    // of the first argument begins.
    unsigned int argumentStart = position;
    std::string const name = currentToken ? currentToken->text : std::string();
    advance();

    std::vector<VXDataFrame*> arguments;
    bool failed = false;
    // The first argument of "tl" covers the document's whole range "all" rather than the range
    // being shown: the evaluation's one copy of it, which "tl" itself uses as well.
    bool wholeRangeArgument = utf8CompareNoCase(name, vTL) == 0;
    while (!failed && currentToken && currentToken->kind != tokenCloseParen) {
        VXDataFrame* argument;
        if (wholeRangeArgument && document) {
            // The swap lasts for this one expression call and is undone before its result is
            // looked at, so a failed argument restores the shown range too.
            VXRangeItemBase const* const shown = rangeItem;
            rangeItem = wholeRange();
            argument = expression(1);
            rangeItem = shown;
        } else {
            argument = expression(1);
        }
        // Cleared after the first argument, so later ones see the shown range again.
        wholeRangeArgument = false;

        // The argument as written, up to the separator that ends it.
        bool const separator =
            currentToken && (currentToken->kind == tokenComma || currentToken->kind == tokenCloseParen);
        // With a separator current, position is one past it: for an argument starting at 2 with
        // its ',' at 4, position is 5, end is 4 and two characters are taken. Another token ends
        // the text at its own start.
        unsigned int end = currentToken ? (separator ? position - 1 : tokenStart) : position;
        // Without this the unsigned subtraction below could wrap round and substr would take the
        // rest of the text.
        if (end < argumentStart)
            end = argumentStart;
        argumentTexts.push_back(text.substr(argumentStart, end - argumentStart));
        argumentStart = position;

        if (!argument) {
            // Replaces the message of the nested parse; parameters are numbered from 1.
            errorText = stringFormat("Invalid parameter #%u to '%s'.", static_cast<unsigned int>(arguments.size() + 1),
                                     name.c_str());
            failed = true;
        } else {
            arguments.push_back(argument);
        }

        if (currentToken && currentToken->kind == tokenComma) {
            advance();
        } else if (!currentToken || currentToken->kind != tokenCloseParen) {
            errorText = "Expected ',' or ')'.";
            failed = true;
        }
    }

    // Reached at ')' or when the tokens run out. A call without arguments skips the loop and
    // passes an empty vector on.
    if (!failed) {
        if (currentToken && currentToken->kind == tokenCloseParen) {
            advance();
        } else {
            errorText = translate("Expected ')'.");
            failed = true;
        }
    }

    // The function is not called after a failure. The argument frames stay owned here and are
    // deleted either way, so a result must not point into them.
    VXDataFrame* result = failed ? nullptr : function(name, arguments);
    for (VXDataFrame* argument : arguments)
        delete argument;
    return result;
}
