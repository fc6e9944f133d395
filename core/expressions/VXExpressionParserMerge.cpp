#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace exprops;
using exprkernels::kNA;

namespace {

// Which elements of a source make up an aligned column.
struct Rows {
    enum Kind { repeatFirst, sequence, listed } kind;
    size_t n;
    std::vector<uint32_t> const* list = nullptr;
};

// Adds the column name to R: the source's elements at the rows, appended as texts or as
// numbers. The column holds texts when the source does (unless numeric is forced, as for the
// axis); an element appended to a column of the other kind is not stored there, which leaves
// the column's empty element (an empty text or a not-available number). False on quit.
bool addColumn(VXExpressionParser const& parser, VXDataFrame* R, std::string const& name, VXVector const& source,
               Rows const& rows, bool appendTexts, bool forceNumbers = false)
{
    if (parser.isQuit())
        return false;
    auto const n = static_cast<unsigned int>(rows.n);
    bool const textColumn = !forceNumbers && source.hasStrings();
    if (textColumn != appendTexts) {
        if (textColumn)
            R->createStringVector(name, n, n);
        else
            R->createVector(name, n, n);
        return true;
    }
    if (textColumn) {
        std::vector<std::string> out(n);
        if (rows.kind == Rows::repeatFirst) {
            std::fill(out.begin(), out.end(), source.stringValue(0));
        } else if (rows.kind == Rows::sequence) {
            if (n)
                source.stringValues(0, n, out.data());
        } else {
            std::vector<std::string> all = textsOf(source);
            bool const done = inChunks(parser, n, [&](size_t begin, size_t end) {
                for (size_t k = begin; k < end; ++k) {
                    uint32_t row = (*rows.list)[k];
                    out[k] = row < all.size() ? all[row] : std::string("--");
                }
            });
            if (!done)
                return false;
        }
        VXVector* column = R->createStringVector(name, n, n);
        if (column && n)
            column->setStringValues(0, n, out.data());
        return true;
    }
    Scratch out;
    out->resize(n);
    if (rows.kind == Rows::repeatFirst) {
        std::fill(out->begin(), out->end(), numberAt(source, 0));
    } else if (rows.kind == Rows::sequence) {
        if (n)
            source.values(0, n, out->data());
    } else {
        Scratch all;
        readNumbers(source, *all);
        bool const done = inChunks(parser, n, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) {
                uint32_t row = (*rows.list)[k];
                (*out)[k] = row < all->size() ? (*all)[row] : kNA;
            }
        });
        if (!done)
            return false;
    }
    // Aligned columns are doubles whatever their name, as createVector makes them for these names.
    R->addVector(name, numberVector(*out));
    return true;
}

constexpr double maximumRepeatedTextBytes = 64.0 * 1024 * 1024;

bool tooManyTextBytes(std::string const& text, size_t copies)
{
    return static_cast<double>(text.size()) * static_cast<double>(copies) > maximumRepeatedTextBytes;
}

// Whether each element holds a value, from one bulk read.
std::vector<bool> availability(VXVector const& v)
{
    std::vector<bool> out(v.length());
    if (v.hasStrings()) {
        std::vector<std::string> texts = textsOf(v);
        for (size_t i = 0; i < texts.size(); ++i)
            out[i] = texts[i] != "--";
    } else {
        std::vector<double> values = numbersOf(v);
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = values[i] != kNA;
    }
    // The last element may read differently one by one than in bulk (a view's last value).
    if (!out.empty())
        out.back() = !v.isNA(v.length() - 1);
    return out;
}

} // namespace

VXDataFrame* VXExpressionParser::merge(VXDataFrame const* first, VXDataFrame const* second)
{
    VXVector const* A = vectorOf(first, "y");
    VXVector const* unitsyA = vectorOf(first, "unitsy");
    VXVector const* xA = vectorOf(first, "x");
    VXVector const* unitsxA = vectorOf(first, "unitsx");
    VXVector const* B = vectorOf(second, "y");
    VXVector const* unitsyB = vectorOf(second, "unitsy");
    VXVector const* xB = vectorOf(second, "x");
    VXVector const* unitsxB = vectorOf(second, "unitsx");

    auto* R = new VXDataFrame;
    if (validateMode) {
        if (unitsyA)
            put(R, "y1", VXVector());
        if (unitsyB)
            put(R, "y2", VXVector());
        if (xA || xB)
            put(R, "x", VXVector());
        return R;
    }

    unsigned int const na = A ? A->length() : 0;
    unsigned int const nb = B ? B->length() : 0;
    if (na == 0 && nb == 0) {
        put(R, "y1", VXVector());
        put(R, "y2", VXVector());
        return R;
    }
    if (nb == 0) {
        put(R, "y1", copyOf(*A));
        put(R, "y2", VXVector());
        if (xA)
            put(R, "x", copyOf(*xA));
        else if (xB)
            put(R, "x", VXVector());
        return R;
    }
    if (na == 0) {
        put(R, "y1", VXVector());
        put(R, "y2", copyOf(*B));
        if (xB)
            put(R, "x", copyOf(*xB));
        else if (xA)
            put(R, "x", VXVector());
        return R;
    }

    size_t const n = std::max(na, nb);
    bool const aTexts = A->hasStrings();
    bool const bTexts = B->hasStrings();
    bool ok = true;

    // A text repeated along a long operand is made in full: bound its bytes, so that a long
    // typed text against a long series cannot take gigabytes.
    if ((na == 1 && nb > 1 && aTexts && tooManyTextBytes(A->stringValue(0), n)) ||
        (nb == 1 && na > 1 && bTexts && tooManyTextBytes(B->stringValue(0), n))) {
        errorText = "A text is too long to repeat along the values.";
        delete R;
        return nullptr;
    }

    if (na == 1) {
        ok = addColumn(*this, R, "y1", *A, {Rows::repeatFirst, n}, aTexts) &&
             addColumn(*this, R, "y2", *B, {Rows::sequence, n}, bTexts);
        if (ok && xA)
            ok = addColumn(*this, R, "x", *xA, {Rows::repeatFirst, n}, false, true);
        else if (ok && xB)
            ok = addColumn(*this, R, "x", *xB, {Rows::sequence, n}, false, true);
    } else if (nb == 1) {
        ok = addColumn(*this, R, "y1", *A, {Rows::sequence, n}, aTexts) &&
             addColumn(*this, R, "y2", *B, {Rows::repeatFirst, n}, bTexts);
        if (ok && xA)
            ok = addColumn(*this, R, "x", *xA, {Rows::sequence, n}, false, true);
        else if (ok && xB)
            ok = addColumn(*this, R, "x", *xB, {Rows::repeatFirst, n}, false, true);
    } else if (xA && xB) {
        if (!unitsxA || !unitsxB || unitsxA->length() != 1 || unitsxB->length() != 1) {
            delete R;
            return nullptr;
        }
        if (unitsxA->stringValue(0) != unitsxB->stringValue(0)) {
            errorText = "Mismatched units while merging.";
            delete R;
            return nullptr;
        }
        // Numbers on both sides are joined on plain arrays, to the same rows.
        if (A->hasNumbers() && B->hasNumbers()) {
            VXDataFrame* joined = joinedNumbers(*this, first, second, JoinedAxes::any);
            if (joined || isQuit()) {
                delete R;
                return joined;
            }
        }
        Scratch axisA;
        Scratch axisB;
        readNumbers(*xA, *axisA);
        readNumbers(*xB, *axisB);
        std::vector<bool> const hasA = availability(*A);
        std::vector<bool> const hasB = availability(*B);
        std::vector<uint32_t> rowsA;
        std::vector<uint32_t> rowsB;
        ok = exprkernels::joinAxes(
            axisA->data(), axisA->size(), axisB->data(), axisB->size(), [&](size_t i) { return i < hasA.size() && hasA[i]; },
            [&](size_t j) { return j < hasB.size() && hasB[j]; }, rowsA, rowsB, [this] { return isQuit(); });
        size_t const rows = rowsA.size();
        // Joined rows go in as numbers on both sides.
        ok = ok && addColumn(*this, R, "y1", *A, {Rows::listed, rows, &rowsA}, false) &&
             addColumn(*this, R, "y2", *B, {Rows::listed, rows, &rowsB}, false) &&
             addColumn(*this, R, "x", *xA, {Rows::listed, rows, &rowsA}, false, true);
    } else {
        if (na != nb) {
            errorText = "Mismatched count while merging.";
            delete R;
            return nullptr;
        }
        // Each side keeps its own kind, so that texts set against numbers keep both.
        ok = addColumn(*this, R, "y1", *A, {Rows::sequence, n}, aTexts) &&
             addColumn(*this, R, "y2", *B, {Rows::sequence, n}, bTexts);
        if (ok && (xA || xB))
            ok = addColumn(*this, R, "x", xA ? *xA : *xB, {Rows::sequence, n}, false, true);
    }
    if (!ok) {
        delete R;
        return nullptr;
    }
    return R;
}
