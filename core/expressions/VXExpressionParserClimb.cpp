#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "expressions/VXFusedExpression.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXUnits.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <memory>

namespace {

// Deep enough for any expression a person writes; shallow enough for a worker thread's stack.
constexpr unsigned int maximumDepth = 128;

using Fused = VXFusedExpression::Operator;

struct BinaryRow {
    char const* op;
    VXFunctionTable::Operation2 member;
    // The element-wise operation a chain computes for it; none for "in" and "matches".
    bool elementWise;
    Fused fused;
};

// The member behind each binary operator.
BinaryRow const binaryRows[] = {
    {"or", &VXExpressionParser::logicalor, true, Fused::Or},
    {"||", &VXExpressionParser::logicalor, true, Fused::Or},
    {"and", &VXExpressionParser::logicaland, true, Fused::And},
    {"&&", &VXExpressionParser::logicaland, true, Fused::And},
    {"in", &VXExpressionParser::in, false, Fused::Equal},
    {"matches", &VXExpressionParser::matches, false, Fused::Equal},
    {"==", &VXExpressionParser::equal, true, Fused::Equal},
    {"=", &VXExpressionParser::equal, true, Fused::Equal},
    {"!=", &VXExpressionParser::notequal, true, Fused::NotEqual},
    {"<>", &VXExpressionParser::notequal, true, Fused::NotEqual},
    {"<", &VXExpressionParser::lessthan, true, Fused::Less},
    {"<=", &VXExpressionParser::lessthanequal, true, Fused::LessEqual},
    {">", &VXExpressionParser::greaterthan, true, Fused::Greater},
    {">=", &VXExpressionParser::greaterthanequal, true, Fused::GreaterEqual},
    {"+", &VXExpressionParser::add, true, Fused::Add},
    {"-", &VXExpressionParser::subtract, true, Fused::Subtract},
    {"*", &VXExpressionParser::multiply, true, Fused::Multiply},
    {"/", &VXExpressionParser::divide, true, Fused::Divide},
    {"^", &VXExpressionParser::power, true, Fused::Power},
};

// A copy of a vector, so that changing it cannot reach another frame sharing the storage.
VXVector ownCopy(VXVector const& v)
{
    return v.copyV(0, 0xFFFFFFFFu);
}

} // namespace

VXDataFrame* VXExpressionParser::expression(int minimum)
{
    return settle(climb(minimum));
}

VXDataFrame* VXExpressionParser::settle(std::unique_ptr<VXFusedExpression> value)
{
    return value ? value->release(*this) : nullptr;
}

std::unique_ptr<VXFusedExpression> VXExpressionParser::operand()
{
    // A parenthesis stays open to a chain around it.
    if (currentToken && currentToken->kind == tokenOpenParen && !isQuit())
        return parenthesis();
    VXDataFrame* frame = atom();
    return frame ? std::make_unique<VXFusedExpression>(frame) : nullptr;
}

std::unique_ptr<VXFusedExpression> VXExpressionParser::climb(int minimum)
{
    if (depth >= maximumDepth) {
        errorText = translate("Expression is nested too deeply.");
        return nullptr;
    }
    struct DepthGuard {
        unsigned int& d;
        explicit DepthGuard(unsigned int& value) : d(value) { ++d; }
        ~DepthGuard() { --d; }
    } guard(depth);

    std::unique_ptr<VXFusedExpression> left = operand();
    while (true) {
        if (!left)
            return nullptr;

        if (currentToken && currentToken->kind == tokenString) {
            annotateUnits(left->unitsFrame(), currentToken->text);
            advance();
        }

        if (!currentToken || currentToken->kind != tokenOperator)
            return left;
        int precedence = 0;
        AssocType assoc = assocLeft;
        auto const found = binaryOperators.find(currentToken->text);
        if (found != binaryOperators.end()) {
            precedence = found->second.first;
            assoc = found->second.second;
        }
        if (precedence < minimum)
            return left;

        std::string const op = currentToken->text;
        advance();
        int const next = assoc == assocLeft ? precedence + 1 : precedence;
        std::unique_ptr<VXFusedExpression> right = climb(next);
        if (!right)
            return nullptr;
        left = applyBinary(op, left, right);
    }
}

std::unique_ptr<VXFusedExpression> VXExpressionParser::applyBinary(std::string const& op,
                                                                   std::unique_ptr<VXFusedExpression>& left,
                                                                   std::unique_ptr<VXFusedExpression>& right)
{
    BinaryRow const* row = nullptr;
    for (BinaryRow const& candidate : binaryRows) {
        if (op == candidate.op) {
            row = &candidate;
            break;
        }
    }
    if (row && row->elementWise && fusedEvaluation && !validateMode) {
        if (std::unique_ptr<VXFusedExpression> chain = VXFusedExpression::combine(row->fused, left, right))
            return chain;
    }
    std::unique_ptr<VXDataFrame> const a(settle(std::move(left)));
    if (!a)
        return nullptr;
    std::unique_ptr<VXDataFrame> const b(settle(std::move(right)));
    if (!b)
        return nullptr;
    if (row) {
        VXDataFrame* result = (this->*row->member)(a.get(), b.get());
        return result ? std::make_unique<VXFusedExpression>(result) : nullptr;
    }
    // Not a binary operator: only reached inside the operand of a prefix operator that is not
    // one either, whose message follows; the value is discarded there.
    auto* frame = new VXDataFrame();
    frame->createVector("y", 0, 0);
    frame->createStringVector("unitsy", 1, 0)->add(uNONE);
    return std::make_unique<VXFusedExpression>(frame);
}

void VXExpressionParser::annotateUnits(VXDataFrame* frame, std::string const& name)
{
    std::string const tag = unitTagForName(name);
    VXVector* units = frame->vectorByName("unitsy");
    if (!units) {
        frame->createStringVector("unitsy", 1, 0)->add(tag);
        return;
    }
    // Written into a copy: the frame's unit vector may share its storage with another frame.
    VXVector changed = ownCopy(*units);
    if (!changed.hasStrings())
        changed = VXVector(units->length() ? units->length() : 1, 0, VXVectorStorageBase::storageString, 1.0);
    if (units->length() == 0)
        changed.add(tag);
    else
        changed.set(0, tag);
    frame->deleteVector("unitsy");
    frame->addVector("unitsy", changed);
}

VXDataFrame* VXExpressionParser::unaryOperator()
{
    std::string const op = currentToken ? currentToken->text : std::string();
    advance();
    int precedence = 0;
    auto const found = unaryOperators.find(op);
    if (found != unaryOperators.end())
        precedence = found->second;

    std::unique_ptr<VXDataFrame> operand(expression(precedence));
    if (!operand)
        return nullptr;

    bool const plus = op == "+";
    bool const minus = op == "-";
    bool const negate = op == "!" || op == "not";
    if (!plus && !minus && !negate) {
        errorText = stringFormat(translate("Unexpected operator '%s'."), op.c_str());
        return nullptr;
    }

    VXVector const* y = operand->vectorByName("y");
    VXVector const* unitsy = operand->vectorByName("unitsy");
    if (!y || !unitsy)
        return nullptr;
    VXVector const* x = operand->vectorByName("x");
    VXVector const* unitsx = operand->vectorByName("unitsx");
    bool const withX = x && unitsx;

    // Computed in validation too: an operand validated without values stays empty, while a
    // literal such as -3 keeps its value for the function that receives it.
    auto* result = new VXDataFrame();
    if (negate)
        result->addVector("y", !*y);
    else if (minus)
        result->addVector("y", -*y);
    else
        result->addVector("y", *y);
    result->addVector("unitsy", ownCopy(*unitsy));

    if (withX) {
        if (plus)
            result->addVector("x", *x);
        else if (validateMode)
            result->createVector("x", 0, 0);
        else
            result->addVector("x", ownCopy(*x));
        result->addVector("unitsx", ownCopy(*unitsx));
    }
    return result;
}

// The tag of the units a name gives. Validation runs as the user types, so it never registers
// a custom unit: only an evaluation adds one to the registry.
std::string VXExpressionParser::unitTagForName(std::string const& name)
{
    std::string trimmed = name;
    trim(trimmed);
    std::string const custom = "CUSTOM" + trimmed;
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return custom;
    VXUnits const* units = app->unitsWithName(name, validateMode == 0);
    return units ? units->tag() : custom;
}
