/*
 * Builds operand frames from plain C++ vectors and opens the evaluator's inherited state, so that
 * tests can call its members without parsing a text. The numeric builders series and scalar both
 * go through value, while text assembles its own frame because its "y" holds strings. Results are
 * read back with ys and compared with expectNear.
 */
#pragma once

#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"

#include <initializer_list>
#include <string>
#include <vector>

// Builds argument frames and calls the statistics members directly.
namespace statstest {

using parsertest::NA;

// An evaluator whose state the tests set by hand.
class Parser : public VXExpressionParser {
public:
    Parser() : VXExpressionParser("", nullptr) {}
    // The setters write inherited members directly, so call them before the member under test.
    void setValidate(bool on) { validateMode = on ? 1 : 0; }
    void setError(std::string const& text) { errorText = text; }
    void setRange(VXRangeItemBase const* range) { rangeItem = range; }
    void setDocument(VXDocumentBase* doc) { document = doc; }
};

inline VXVector numbers(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    // data() of an empty std::vector may be null, so nothing is copied then; the storage kind was
    // already fixed at construction.
    if (n)
        v.setValues(0, n, values.data());
    return v;
}

inline VXVector texts(std::vector<std::string> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageString, 1);
    if (n)
        v.setStringValues(0, n, values.data());
    return v;
}

inline VXVector unit(std::string const& tag)
{
    return VXVector::repV(1, tag);
}

// A value: "y" with "unitsy", and "x" with "unitsx" when x is given.
inline VXDataFrame value(std::vector<double> const& y, std::string const& unitsy = "NONE",
                         std::vector<double> const* x = nullptr, std::string const& unitsx = "NONE")
{
    VXDataFrame frame;
    frame.addVector("y", numbers(y));
    frame.addVector("unitsy", unit(unitsy));
    // A pointer separates "no axis" from "an axis without elements": null adds neither "x" nor
    // "unitsx", an empty vector adds both.
    if (x) {
        frame.addVector("x", numbers(*x));
        frame.addVector("unitsx", unit(unitsx));
    }
    return frame;
}

// The values come before the axis; both have the same type, so the compiler won't notice a swap.
inline VXDataFrame series(std::vector<double> const& y, std::vector<double> const& x, std::string const& unitsy,
                          std::string const& unitsx)
{
    return value(y, unitsy, &x, unitsx);
}

inline VXDataFrame scalar(double v, std::string const& unitsy = "NONE")
{
    return value({v}, unitsy);
}

inline VXDataFrame text(std::vector<std::string> const& y, std::string const& unitsy = "NONE")
{
    VXDataFrame frame;
    frame.addVector("y", texts(y));
    frame.addVector("unitsy", unit(unitsy));
    return frame;
}

// Values of a result vector, or nothing when the frame or vector is missing.
inline std::vector<double> ys(VXDataFrame const* frame, std::string const& name = "y")
{
    return parsertest::numbers(frame, name);
}

inline void expectNear(std::vector<double> const& actual, std::vector<double> const& expected, double tolerance,
                       std::string const& what)
{
    // A size mismatch leaves only this helper, not the calling test, and keeps the loop from
    // indexing past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The marker must match exactly. With a tolerance of 0.001, expected {1, NA} accepts
        // {1.0005, NA} but no number in second place.
        if (expected[i] == NA)
            EXPECT_EQ(actual[i], NA) << what << " [" << i << "]";
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
    }
}

} // namespace statstest
