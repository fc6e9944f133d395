#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "runtime/VXApp.h"
#include "vocabulary/VXUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXStringHelpers.h"
#include "vocabulary/VXTranslate.h"

#include <memory>

namespace {

// Deep enough for any expression a person writes; shallow enough for a worker thread's stack.
constexpr unsigned int maximumDepth = 128;

struct BinaryRow {
    char const* op;
    VXFunctionTable::Operation2 member;
};

// The member behind each binary operator.
BinaryRow const binaryRows[] = {
    {"or", &VXExpressionParser::logicalor},
    {"||", &VXExpressionParser::logicalor},
    {"and", &VXExpressionParser::logicaland},
    {"&&", &VXExpressionParser::logicaland},
    {"in", &VXExpressionParser::in},
    {"matches", &VXExpressionParser::matches},
    {"==", &VXExpressionParser::equal},
    {"=", &VXExpressionParser::equal},
    {"!=", &VXExpressionParser::notequal},
    {"<>", &VXExpressionParser::notequal},
    {"<", &VXExpressionParser::lessthan},
    {"<=", &VXExpressionParser::lessthanequal},
    {">", &VXExpressionParser::greaterthan},
    {">=", &VXExpressionParser::greaterthanequal},
    {"+", &VXExpressionParser::add},
    {"-", &VXExpressionParser::subtract},
    {"*", &VXExpressionParser::multiply},
    {"/", &VXExpressionParser::divide},
    {"^", &VXExpressionParser::power},
};

// A copy of a vector, so that changing it cannot reach another frame sharing the storage.
VXVector ownCopy(VXVector const& v)
{
    return v.copyV(0, 0xFFFFFFFFu);
}

} // namespace

VXDataFrame* VXExpressionParser::expression(int minimum)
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

    VXDataFrame* left = atom();
    while (true) {
        if (!left)
            return nullptr;

        if (currentToken && currentToken->kind == tokenString) {
            annotateUnits(left, currentToken->text);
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
        VXDataFrame* right = expression(next);
        if (!right) {
            delete left;
            return nullptr;
        }
        VXDataFrame* result = applyBinary(op, left, right);
        delete right;
        delete left;
        left = result;
    }
}

VXDataFrame* VXExpressionParser::applyBinary(std::string const& op, VXDataFrame const* left,
                                             VXDataFrame const* right)
{
    for (BinaryRow const& row : binaryRows) {
        if (op != row.op)
            continue;
        return (this->*row.member)(left, right);
    }
    // Not a binary operator: only reached inside the operand of a prefix operator that is not
    // one either, whose message follows; the value is discarded there.
    auto* frame = new VXDataFrame();
    frame->createVector("y", 0, 0);
    frame->createStringVector("unitsy", 1, 0)->add(uNONE);
    return frame;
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
    VXApp* app = theVXApp();
    if (!app)
        return custom;
    VXUnits const* units = app->unitsWithName(name, validateMode == 0);
    return units ? units->tag() : custom;
}
