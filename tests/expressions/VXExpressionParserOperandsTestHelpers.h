/*
 * Gives the operator tests their building blocks: evaluators, a chained builder for operand
 * frames, and readers that copy the vectors of a result into plain lists. A test builds a Frame,
 * passes it where a VXDataFrame pointer is wanted, takes the returned pointer into a Result and
 * reads it back by vector name. SeriesParser serves tests that start from a whole expression text
 * and looks names up among its own series. A table of binary operators ties each symbol to its
 * member function and kernel operation.
 */
#pragma once

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "expressions/VXExpressionParserKernels.h"

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Building operand frames and reading results for the operator tests.
namespace optest {

// An ordinary finite double, so unlike a NaN it equals itself and lists holding it can be compared
// with EXPECT_EQ.
constexpr double NA = DBL_MAX;

using Numbers = std::vector<double>;
using Texts = std::vector<std::string>;
using Result = std::unique_ptr<VXDataFrame>;

// An evaluator whose mode and error text a test can set.
class Parser : public VXExpressionParser {
public:
    explicit Parser(VXThread* thread = nullptr)
        : VXExpressionParser("", thread)
    {
    }
    void setValidate(bool on) { validateMode = on ? 1 : 0; }
    void setError(std::string const& text) { errorText = text; }
};

inline VXVector numberVector(Numbers const& values)
{
    VXVector v(static_cast<unsigned int>(values.size()), static_cast<unsigned int>(values.size()),
               VXVectorStorageBase::storageDouble, 1.0);
    for (unsigned int i = 0; i < values.size(); ++i)
        v.set(i, values[i]);
    return v;
}

inline VXVector textVector(Texts const& values)
{
    VXVector v(static_cast<unsigned int>(values.size()), static_cast<unsigned int>(values.size()),
               VXVectorStorageBase::storageString, 1.0);
    for (unsigned int i = 0; i < values.size(); ++i)
        v.set(i, values[i]);
    return v;
}

// An evaluator with a few named series over elapsed time, for texts like "60 / speed".
class SeriesParser : public VXExpressionParser {
public:
    SeriesParser()
        : VXExpressionParser("", nullptr)
    {
    }
    void define(std::string const& name, Numbers const& y, std::string const& unitsy, Numbers const& x = {})
    {
        _series[name] = {y, unitsy, x};
    }
    // Each lookup builds a new frame, so changing or deleting one leaves the stored series alone.
    // A name not defined here goes to the base class.
    VXDataFrame* symbol(std::string const& name) override
    {
        auto it = _series.find(name);
        if (it == _series.end())
            return VXExpressionParser::symbol(name);
        auto* frame = new VXDataFrame;
        frame->addVector("y", numberVector(it->second.y));
        frame->addVector("unitsy", VXVector::repV(1, it->second.unitsy));
        if (!it->second.x.empty()) {
            frame->addVector("x", numberVector(it->second.x));
            frame->addVector("unitsx", VXVector::repV(1, std::string("SECONDS")));
        }
        return frame;
    }
    using VXExpressionParser::run;
    // Without the using line above, this overload would hide every run of the base class.
    Result run(std::string const& text)
    {
        return Result(evaluate(text, nullptr, nullptr, {}));
    }
    Result check(std::string const& text)
    {
        return Result(validate(text, nullptr, nullptr, {}));
    }

private:
    struct Series {
        Numbers y;
        std::string unitsy;
        Numbers x;
    };
    std::map<std::string, Series> _series;
};

// An operand: Frame().y({1, 2}).unitsy("WATTS").x({0, 1}).unitsx("SECONDS").
class Frame {
public:
    Frame& y(Numbers const& v) { return set("y", numberVector(v)); }
    Frame& texts(Texts const& v) { return set("y", textVector(v)); }
    Frame& unitsy(std::string const& tag) { return set("unitsy", VXVector::repV(1, tag)); }
    Frame& x(Numbers const& v) { return set("x", numberVector(v)); }
    Frame& unitsx(std::string const& tag) { return set("unitsx", VXVector::repV(1, tag)); }
    // Removes an earlier vector of that name first, so a later call in the chain replaces the
    // value instead of adding beside it.
    Frame& set(std::string const& name, VXVector const& v)
    {
        _frame->deleteVector(name);
        _frame->addVector(name, v);
        return *this;
    }
    VXDataFrame const* get() const { return _frame.get(); }
    VXDataFrame* edit() { return _frame.get(); }
    // The pointer is borrowed and lasts while some copy of this Frame lives. For a temporary that
    // is until the end of the full expression, which covers the call it is passed to.
    operator VXDataFrame const*() const { return _frame.get(); }

private:
    // Copies of a Frame share this one data frame. That makes returning the end of a chain by
    // value cheap, but an edit through one copy shows in all of them.
    std::shared_ptr<VXDataFrame> _frame = std::make_shared<VXDataFrame>();
};

// A number with its unit tag.
inline Frame number(double v, std::string const& tag = "NONE")
{
    return Frame().y({v}).unitsy(tag);
}

inline Frame series(Numbers const& v, std::string const& tag = "NONE")
{
    return Frame().y(v).unitsy(tag);
}

inline bool has(VXDataFrame const* f, std::string const& name)
{
    return f && f->vectorByName(name);
}

// Absent and empty vectors both give an empty list; has() tells them apart.
inline Numbers values(VXDataFrame const* f, std::string const& name)
{
    Numbers out;
    VXVector const* v = f ? f->vectorByName(name) : nullptr;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->value(i));
    return out;
}

inline Texts texts(VXDataFrame const* f, std::string const& name)
{
    Texts out;
    VXVector const* v = f ? f->vectorByName(name) : nullptr;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->stringValue(i));
    return out;
}

// The unit tag held by a vector, or "<absent>" without one.
inline std::string tag(VXDataFrame const* f, std::string const& name)
{
    VXVector const* v = f ? f->vectorByName(name) : nullptr;
    if (!v)
        return "<absent>";
    // A tag is a vector of exactly one element; a vector of two gives the text "<2 elements>",
    // which cannot pass for a unit in a check.
    if (v->length() != 1)
        return "<" + std::to_string(v->length()) + " elements>";
    return v->stringValue(0);
}

// The binary number operators with the kernel operation each runs on its aligned columns.
struct BinaryOperator {
    char const* name;
    VXDataFrame* (VXExpressionParser::*member)(VXDataFrame const*, VXDataFrame const*);
    bool comparison;
    // An Arithmetic value, or a Comparison value when comparison is true, so that flag must be
    // looked at before casting back. The two logical operators count as comparisons.
    int op;
};

inline std::vector<BinaryOperator> const& binaryOperators()
{
    using P = VXExpressionParser;
    using exprkernels::Arithmetic;
    using exprkernels::Comparison;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static std::vector<BinaryOperator> const operators = {
        {"+", &P::add, false, int(Arithmetic::Add)},
        {"-", &P::subtract, false, int(Arithmetic::Subtract)},
        {"*", &P::multiply, false, int(Arithmetic::Multiply)},
        {"/", &P::divide, false, int(Arithmetic::Divide)},
        {"^", &P::power, false, int(Arithmetic::Power)},
        {"=", &P::equal, true, int(Comparison::Equal)},
        {"<", &P::lessthan, true, int(Comparison::Less)},
        {">=", &P::greaterthanequal, true, int(Comparison::GreaterEqual)},
        {"and", &P::logicaland, true, int(Comparison::And)},
        {"or", &P::logicalor, true, int(Comparison::Or)},
    };
    return operators;
}

} // namespace optest
