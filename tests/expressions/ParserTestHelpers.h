/*
 * Runs expression texts through a VXExpressionParser and turns the resulting frames into vectors,
 * strings and flags that assertions can compare. Both evaluate and validate return an Outcome that
 * pairs the frame with the error text of the same run. The readers take the raw frame pointer from
 * it and accept null, so a failed run can be passed straight on.
 */
#pragma once

#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"

#include <memory>
#include <string>
#include <vector>

// Runs texts through an evaluator and reads the value frames back as plain values.
namespace parsertest {

// The error is held by value, so it outlives the parser that the text-only overloads create and
// destroy within one call.
struct Outcome {
    std::unique_ptr<VXDataFrame> frame;
    std::string error;
};

inline Outcome evaluate(VXExpressionParser& parser, std::string const& text)
{
    Outcome out;
    out.frame.reset(parser.evaluate(text, nullptr, nullptr, {}));
    // Read only after the run, so that it belongs to this text and not to an earlier one on the
    // same parser.
    out.error = parser.error();
    return out;
}

inline Outcome validate(VXExpressionParser& parser, std::string const& text)
{
    Outcome out;
    out.frame.reset(parser.validate(text, nullptr, nullptr, {}));
    out.error = parser.error();
    return out;
}

inline Outcome evaluate(std::string const& text)
{
    VXExpressionParser parser("", nullptr);
    return evaluate(parser, text);
}

inline Outcome validate(std::string const& text)
{
    VXExpressionParser parser("", nullptr);
    return validate(parser, text);
}

// A missing frame, a missing vector and a vector without elements all give an empty result; use
// has to tell them apart.
inline std::vector<double> numbers(VXDataFrame const* frame, std::string const& name = "y")
{
    std::vector<double> out;
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->value(i));
    return out;
}

inline std::vector<std::string> texts(VXDataFrame const* frame, std::string const& name = "y")
{
    std::vector<std::string> out;
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->stringValue(i));
    return out;
}

// The one text of a unit vector, or "<none>" when the vector is missing or not one element.
inline std::string units(VXDataFrame const* frame, std::string const& name = "unitsy")
{
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    if (!v || v->length() != 1)
        return "<none>";
    return v->stringValue(0);
}

inline bool has(VXDataFrame const* frame, std::string const& name)
{
    return frame && frame->vectorByName(name) != nullptr;
}

// Tests match this value with EXPECT_EQ inside whole vectors, which works only because it equals
// itself; a NaN would not.
constexpr double NA = VXVector::notAvailable;

} // namespace parsertest
