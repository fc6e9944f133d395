#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXTranslate.h"

#include <algorithm>
#include <cstdint>

using namespace exprstats;

namespace {

constexpr unsigned int kWhole = 0xFFFFFFFFu;

// Ranking rules of greatest and least: a not-available value ranks below every other value.
int compareGeatest(double a, double b)
{
    bool const aNA = a == NA;
    bool const bNA = b == NA;
    if (aNA || bNA)
        return aNA == bNA ? 0 : (aNA ? -1 : 1);
    if (almostEqual(a, b))
        return 0;
    return b > a ? -1 : 1;
}

int compareLeast(double a, double b)
{
    bool const aNA = a == NA;
    bool const bNA = b == NA;
    if (aNA || bNA)
        return aNA == bNA ? 0 : (aNA ? -1 : 1);
    if (almostEqual(a, b))
        return 0;
    return b > a ? 1 : -1;
}

// The count of elements to keep, at most length; false with the message for a bad count.
bool elementCount(VXDataFrame const* countArgument, unsigned int length, unsigned int& n, std::string& errorText)
{
    n = 1;
    VXVector const* y = vectorOf(countArgument, "y");
    if (y && y->length() == 1) {
        double const v = y->value(0);
        if (v < 1 || v > 2147483647.0) {
            errorText = translate("Count of elements must be 1 or greater.");
            return false;
        }
        n = roundDownToUnsigned(v);
    }
    n = std::min(n, length);
    return true;
}

VXDataFrame* resultRule(VXDataFrame* frame, std::string const& errorText)
{
    if (!errorText.empty()) {
        delete frame;
        return nullptr;
    }
    return frame;
}

// The result of a selection from a series without elements.
VXDataFrame* emptySelection(VXVector const& unitsy)
{
    return emptyFrame(unitsy.stringValue(0));
}

} // namespace

namespace {

VXDataFrame* firstOrLast(VXDataFrame const* a, VXDataFrame const* b, bool last, int validateMode,
                         std::string& errorText)
{
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1)
        return nullptr;
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    unsigned int n = 0;
    if (!elementCount(b, y->length(), n, errorText))
        return nullptr;
    if (n == 0)
        return resultRule(emptySelection(*unitsy), errorText);

    auto* R = new VXDataFrame;
    if (validateMode) {
        R->addVector("y", VXVector());
    } else {
        unsigned int const s = last ? y->length() - n : 0;
        std::vector<double> buffer(n);
        // Texts and not-available elements read as not available.
        y->values(s, n, buffer.data());
        R->addVector("y", numberVector(buffer));
        if (x) {
            x->values(s, n, buffer.data());
            R->addVector("x", numberVector(buffer));
        }
    }
    R->addVector("unitsy", unitsy->copyV(0, kWhole));
    if (unitsx)
        R->addVector("unitsx", unitsx->copyV(0, kWhole));
    return resultRule(R, errorText);
}

VXDataFrame* selection(VXDataFrame const* a, VXDataFrame const* b, bool greatest, int validateMode,
                       std::string& errorText)
{
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1)
        return nullptr;
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    unsigned int n = 0;
    if (!elementCount(b, y->length(), n, errorText))
        return nullptr;
    if (n == 0)
        return resultRule(emptySelection(*unitsy), errorText);
    if (validateMode) {
        auto* R = new VXDataFrame;
        R->addVector("y", VXVector());
        R->addVector("unitsy", unitsy->copyV(0, kWhole));
        if (x && unitsx) {
            R->addVector("x", VXVector());
            R->addVector("unitsx", unitsx->copyV(0, kWhole));
        }
        return resultRule(R, errorText);
    }
    VXDataFrame* R = a->select("y", n, greatest ? &compareGeatest : &compareLeast);
    return resultRule(R, errorText);
}

} // namespace

VXDataFrame* VXExpressionParser::first(VXDataFrame const* a, VXDataFrame const* b)
{
    return firstOrLast(a, b, false, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::last(VXDataFrame const* a, VXDataFrame const* b)
{
    return firstOrLast(a, b, true, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::limit(VXDataFrame const* a, VXDataFrame const* b)
{
    return first(a, b);
}

VXDataFrame* VXExpressionParser::greatest(VXDataFrame const* a, VXDataFrame const* b)
{
    return selection(a, b, true, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::least(VXDataFrame const* a, VXDataFrame const* b)
{
    return selection(a, b, false, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::shift(VXDataFrame const* a, VXDataFrame const* b)
{
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error");
        return nullptr;
    }
    VXVector const* amount = vectorOf(b, "y");
    if (!amount) {
        errorText = translate("Invalid shift amount.");
        return nullptr;
    }
    VXDataFrame* R = nullptr;
    if (validateMode) {
        R = new VXDataFrame;
        R->addVector("x", VXVector());
        R->addVector("y", VXVector());
    } else {
        double const v = amount->length() == 1 ? amount->value(0) : NA;
        // An amount without a whole-number value (not available, beyond 32 bits) is refused.
        if (amount->length() != 1 || !(v > -2147483648.0 && v < 2147483647.0)) {
            errorText = translate("Invalid shift amount.");
            return nullptr;
        }
        int const m = roundToInt(v);
        if (!rangeItem) {
            errorText = translate("Internal error. Missing range.");
            return nullptr;
        }
        R = new VXDataFrame;
        if (m == 0) {
            if (x)
                R->addVector("x", x->copyV(0, kWhole));
            R->addVector("y", y->copyV(0, kWhole));
        } else {
            if (x)
                R->addVector("x", *x);
            // Element i is element b + i - m of the whole storage where that exists: values
            // from before or after the view come in where the storage has them.
            VXVector const whole = y->unsliceV();
            std::int64_t const L = y->length();
            std::int64_t const W = whole.length();
            std::int64_t const k0 = static_cast<std::int64_t>(y->beginSlice()) - m;
            std::vector<double> out(static_cast<size_t>(L), NA);
            std::int64_t const lo = std::max<std::int64_t>(0, -k0);
            std::int64_t const hi = std::min<std::int64_t>(L, W - k0);
            if (hi > lo)
                whole.values(static_cast<unsigned int>(k0 + lo), static_cast<unsigned int>(hi - lo),
                             out.data() + lo);
            R->addVector("y", numberVector(out));
        }
    }
    if (unitsx)
        R->addVector("unitsx", *unitsx);
    if (unitsy)
        R->addVector("unitsy", *unitsy);
    return R;
}

namespace {

VXDataFrame* sorted(VXDataFrame const* a, bool ascending, int validateMode, std::string& errorText)
{
    if (!errorText.empty())
        return nullptr;
    auto* R = new VXDataFrame;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
    } else if (!unitsy) {
        errorText = translate("Internal error: Missing y units.");
    } else {
        R->addVector("y", validateMode ? VXVector() : y->copyV(0, kWhole));
        VXVector const* x = vectorOf(a, "x");
        VXVector const* unitsx = vectorOf(a, "unitsx");
        if (x && unitsx)
            R->addVector("x", validateMode ? VXVector() : x->copyV(0, kWhole));
        if (!validateMode) {
            if (ascending)
                R->quickSortAscending("y");
            else
                R->quickSortDescending("y");
        }
        R->addVector("unitsy", unitsy->copyV(0, kWhole));
        if (unitsx)
            R->addVector("unitsx", unitsx->copyV(0, kWhole));
    }
    return resultRule(R, errorText);
}

} // namespace

VXDataFrame* VXExpressionParser::sortascending(VXDataFrame const* a)
{
    return sorted(a, true, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::sortdescending(VXDataFrame const* a)
{
    return sorted(a, false, validateMode, errorText);
}
