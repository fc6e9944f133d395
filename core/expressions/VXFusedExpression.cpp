#include "expressions/VXFusedExpression.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorBlockPool.h"
#include "data/VXVectorStorageX.h"
#include "expressions/VXExpressionParser.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace exprops;

namespace {

// Operands and operators in one chain: bounds the blocks a pass keeps and the recursion over
// the chain, however long a run of operators the text holds.
constexpr unsigned int kMostNodes = 64;

// Rows per block: the blocks of a chain's operands and partial results stay in the first-level
// cache.
constexpr unsigned int kRows = 1024;

using Operator = VXFusedExpression::Operator;

bool isArithmetic(Operator op)
{
    return op <= Operator::Power;
}

exprkernels::Arithmetic arithmeticOf(Operator op)
{
    switch (op) {
    case Operator::Subtract:
        return exprkernels::Arithmetic::Subtract;
    case Operator::Multiply:
        return exprkernels::Arithmetic::Multiply;
    case Operator::Divide:
        return exprkernels::Arithmetic::Divide;
    case Operator::Power:
        return exprkernels::Arithmetic::Power;
    default:
        return exprkernels::Arithmetic::Add;
    }
}

exprkernels::Comparison comparisonOf(Operator op)
{
    switch (op) {
    case Operator::NotEqual:
        return exprkernels::Comparison::NotEqual;
    case Operator::Less:
        return exprkernels::Comparison::Less;
    case Operator::LessEqual:
        return exprkernels::Comparison::LessEqual;
    case Operator::Greater:
        return exprkernels::Comparison::Greater;
    case Operator::GreaterEqual:
        return exprkernels::Comparison::GreaterEqual;
    case Operator::And:
        return exprkernels::Comparison::And;
    case Operator::Or:
        return exprkernels::Comparison::Or;
    default:
        return exprkernels::Comparison::Equal;
    }
}

// The "y" of an operand that a chain can take: numbers, at least one.
VXVector const* numbersOfOperand(VXDataFrame const* frame)
{
    VXVector const* y = vectorOf(frame, "y");
    return y && y->length() > 0 && y->hasNumbers() ? y : nullptr;
}

// A value of the pass over a block of rows: a block, or one element.
struct Entry {
    double const* values;
    double* block; // the block it occupies, else null
    bool single;
    bool flags; // a comparison's result: 1, 0 or not-available only
    // At least the magnitude of every element, none of which is not-available, and at most
    // kInRange; infinity where that is not known.
    double bound;
};

// Sums and products of two magnitudes this large are finite and far from the not-available
// number, whatever the rounding.
constexpr double kInRange = 0x1p500;

double magnitudeBound(double v)
{
    double const m = std::fabs(v);
    return m <= kInRange ? m : HUGE_VAL;
}

// A bound of the results of a and b under op, by their bounds: rounding is monotonic, so the
// rounded bounds stay above the rounded results. Infinity where the operator's own checks are
// needed (a gap, a result out of range, a division or power of its own).
double resultBound(Operator op, Entry const& a, Entry const& b)
{
    if (a.bound == HUGE_VAL || b.bound == HUGE_VAL)
        return HUGE_VAL;
    double r = HUGE_VAL;
    switch (op) {
    case Operator::Add:
    case Operator::Subtract:
        r = a.bound + b.bound;
        break;
    case Operator::Multiply:
        r = a.bound * b.bound;
        break;
    case Operator::Divide:
        if (b.single && !a.single && exprkernels::reciprocalIsExact(b.values[0]))
            r = a.bound * (1 / std::fabs(b.values[0]));
        break;
    default:
        break;
    }
    return r <= kInRange ? r : HUGE_VAL;
}

} // namespace

// The chain in evaluation order: each operand pushes its block, each operator replaces the top
// two blocks by its result.
struct VXFusedExpression::Program {
    struct Step {
        VXVector const* y = nullptr; // an operand of as many rows as the chain; else null
        double single = 0;           // an operand of one element: its value
        double last = 0;             // the operand's value in the last row
        bool isOperator = false;
        // A power of exactly 1 of a series: each value as it is, finite or not available
        // already, so that the kernel's copy can be left out.
        bool identity = false;
        Operator op = Operator::Add;
        bool arithmetic = false;
        exprkernels::Arithmetic arithmeticOp = exprkernels::Arithmetic::Add;
        exprkernels::Comparison comparisonOp = exprkernels::Comparison::Equal;
        // On the first of an operand of scaled integers, a single number and a comparison of
        // the two: the three computed at once from the integers.
        std::shared_ptr<exprkernels::ScaledComparison> scaled;
        VXVectorStorageX const* scaledStorage = nullptr;
        // An operand series read by an arithmetic operator: its magnitudes are measured, so
        // that the operator can tell whether its results stay in range.
        bool measured = false;
    };
    std::vector<Step> steps;

    // Marks the operand series that an arithmetic operator reads.
    void markMeasured()
    {
        std::vector<size_t> operands;
        for (size_t s = 0; s < steps.size(); ++s) {
            if (!steps[s].isOperator) {
                operands.push_back(s);
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                Step& read = steps[operands.back()];
                read.measured = steps[s].arithmetic && !read.isOperator && read.y;
                operands.pop_back();
            }
            operands.push_back(s);
        }
    }

    // Marks the comparisons of a series of scaled integers with a number.
    void foldScaledComparisons()
    {
        for (size_t s = 0; s + 2 < steps.size(); ++s) {
            Step& first = steps[s];
            Step const& second = steps[s + 1];
            Step const& op = steps[s + 2];
            if (first.isOperator || second.isOperator || !op.isOperator || op.arithmetic)
                continue;
            bool const numberFirst = !first.y;
            VXVector const* series = numberFirst ? second.y : first.y;
            if (!series || (numberFirst ? first.y : second.y))
                continue;
            auto const* storage = dynamic_cast<VXVectorStorageX const*>(series->storage());
            if (!storage || storage->type() != VXVectorStorageBase::storageInteger)
                continue;
            auto scaled = std::make_shared<exprkernels::ScaledComparison>();
            if (scaled->prepare(op.comparisonOp, numberFirst, numberFirst ? first.single : second.single,
                                storage->multiplier())) {
                first.scaled = std::move(scaled);
                first.scaledStorage = storage;
            }
        }
    }
};

VXFusedExpression::VXFusedExpression(VXDataFrame* frame) : _frame(frame)
{
    if (VXVector const* y = vectorOf(frame, "y"))
        _length = y->length();
}

VXFusedExpression::~VXFusedExpression() = default;

VXDataFrame* VXFusedExpression::unitsFrame()
{
    return _frame.get();
}

VXVector const* VXFusedExpression::axis() const
{
    return pending() ? _axis : vectorOf(_frame.get(), "x");
}

std::unique_ptr<VXFusedExpression> VXFusedExpression::combine(Operator op, std::unique_ptr<VXFusedExpression>& left,
                                                              std::unique_ptr<VXFusedExpression>& right)
{
    if (!left || !right || left->_nodes + right->_nodes >= kMostNodes)
        return nullptr;
    for (VXFusedExpression const* side : {left.get(), right.get()})
        if (!side->pending() && !numbersOfOperand(side->_frame.get()))
            return nullptr;
    unsigned int const na = left->length();
    unsigned int const nb = right->length();
    unsigned int const n = std::max(na, nb);
    VXVector const* xA = left->axis();
    VXVector const* xB = right->axis();
    // Operands paired as they stand, the way the operators pair them without a join; a chain
    // of single elements is cheap either way. Two series over axes are joined, which drops the
    // rows where either has no value: how the text goes on (lengths, pairings, a failure that
    // ends the evaluation there) depends on it, so the chain ends there.
    if (n < 2 || !(na == 1 || nb == 1 || (na == nb && !(xA && xB))))
        return nullptr;

    VXDataFrame const* a = left->unitsFrame();
    VXDataFrame const* b = right->unitsFrame();
    auto units = std::make_unique<VXDataFrame>();
    if (VXVector const* unitsx = vectorOf(a, "unitsx"))
        put(units.get(), "unitsx", *unitsx);
    else if (VXVector const* unitsxB = vectorOf(b, "unitsx"))
        put(units.get(), "unitsx", *unitsxB);
    switch (op) {
    case Operator::Add:
    case Operator::Subtract:
        sumUnits(a, b, units.get());
        break;
    case Operator::Multiply:
        productUnits(a, b, units.get());
        break;
    case Operator::Divide:
        // A quotient whose units rescale its values is left to the operator.
        if (quotientUnits(a, b, units.get()).factor != 1)
            return nullptr;
        break;
    case Operator::Power:
        powerUnits(a, b, units.get());
        break;
    default:
        truthUnits(a, b, units.get());
        break;
    }

    std::unique_ptr<VXFusedExpression> chain(new VXFusedExpression);
    chain->_frame = std::move(units);
    chain->_op = op;
    chain->_length = n;
    chain->_nodes = left->_nodes + right->_nodes + 1;
    if (VXFusedExpression const* side = xA ? left.get() : xB ? right.get() : nullptr) {
        chain->_axis = side->axis();
        // A pending side's axis is already laid out over the n rows.
        chain->_axisRepeated = side->pending() ? side->_axisRepeated : side->length() == 1;
    }
    chain->_left = std::move(left);
    chain->_right = std::move(right);
    return chain;
}

VXDataFrame* VXFusedExpression::release(VXExpressionParser const& parser)
{
    if (!pending())
        return _frame.release();
    return evaluate(parser);
}

void VXFusedExpression::compile(Program& program) const
{
    Program::Step step;
    if (!pending()) {
        VXVector const* y = vectorOf(_frame.get(), "y");
        // What each operator reads at the last index: the vector's last value, not available
        // where it is not finite.
        step.last = exprkernels::finiteOrNA(y->value(y->length() - 1));
        if (y->length() == 1)
            step.single = step.last;
        else
            step.y = y;
        program.steps.push_back(step);
        return;
    }
    _left->compile(program);
    _right->compile(program);
    step.isOperator = true;
    Program::Step const& exponent = program.steps.back();
    step.identity = _op == Operator::Power && !exponent.isOperator && !exponent.y && exponent.single == 1;
    step.op = _op;
    step.arithmetic = isArithmetic(_op);
    step.arithmeticOp = arithmeticOf(_op);
    step.comparisonOp = comparisonOf(_op);
    program.steps.push_back(step);
}

VXDataFrame* VXFusedExpression::evaluate(VXExpressionParser const& parser)
{
    Program program;
    compile(program);
    program.foldScaledComparisons();
    program.markMeasured();
    size_t const n = _length;

    // Blocks for the operands read and the partial results, as many as can be live at once.
    size_t most = 0;
    {
        std::vector<bool> held;
        size_t live = 0;
        for (Program::Step const& step : program.steps) {
            if (!step.isOperator) {
                held.push_back(step.y != nullptr);
                live += step.y ? 1 : 0;
                most = std::max(most, live);
                continue;
            }
            most = std::max(most, live + 1);
            live -= size_t(held.back()) + size_t(held[held.size() - 2]);
            held.resize(held.size() - 2);
            held.push_back(true);
            live += 1;
        }
    }
    // Every block is written before it is read: no need to clear them.
    std::unique_ptr<double[]> const blocks(new double[std::max<size_t>(most, 1) * kRows]);
    std::vector<double*> free;
    for (size_t k = 0; k < most; ++k)
        free.push_back(blocks.get() + k * kRows);

    std::vector<Entry> stack;
    stack.reserve(program.steps.size());
    std::vector<double> lastValues(program.steps.size());

    std::vector<double> out = VXVectorBlockPool::take(n);
    // Rows before the last, from the operands' storage, as each operator reads them.
    size_t const body = n - 1;
    for (size_t first = 0; first < body; first += kRows) {
        if (first % kChunk == 0 && parser.isQuit()) {
            VXVectorBlockPool::give(std::move(out));
            return nullptr;
        }
        auto const count = static_cast<unsigned int>(std::min<size_t>(kRows, body - first));
        for (size_t s = 0; s < program.steps.size(); ++s) {
            Program::Step const& step = program.steps[s];
            if (step.scaled) {
                // An "and" or "or" right after, of this and a comparison result below it: joined
                // in the same pass.
                size_t const next = s + 3;
                bool const joins = next < program.steps.size() && program.steps[next].isOperator &&
                                   (program.steps[next].op == Operator::And ||
                                    program.steps[next].op == Operator::Or) &&
                                   !stack.empty() && stack.back().flags && !stack.back().single;
                bool const root = (joins ? next + 1 : next) == program.steps.size();
                double* const to = root ? out.data() + first : free.back();
                if (!root)
                    free.pop_back();
                VXVector const* series = step.y ? step.y : program.steps[s + 1].y;
                std::int32_t integers[kRows];
                unsigned int const from = series->beginSlice() + static_cast<unsigned int>(first);
                bool const stored = step.scaledStorage->scaledIntegers(from, count, integers);
                if (stored && joins) {
                    step.scaled->compareAndJoin(integers, count, program.steps[next].comparisonOp,
                                                stack.back().values, to);
                } else if (stored) {
                    step.scaled->compare(integers, count, to);
                } else {
                    // No longer integers: the values, as the steps would read them.
                    double values[kRows];
                    series->storage()->values(from, count, values);
                    Program::Step const& op = program.steps[s + 2];
                    double const number = step.y ? program.steps[s + 1].single : step.single;
                    if (step.y)
                        exprkernels::compareNumbers(op.comparisonOp, values, n, &number, 1, to, 0, count);
                    else
                        exprkernels::compareNumbers(op.comparisonOp, &number, 1, values, n, to, 0, count);
                }
                if (joins) {
                    Entry const a = stack.back();
                    stack.pop_back();
                    // Joined in place, row by row.
                    if (!stored)
                        exprkernels::flagLogic(program.steps[next].comparisonOp, a.values, to, to, count);
                    if (a.block)
                        free.push_back(a.block);
                }
                stack.push_back({to, root ? nullptr : to, false, true, HUGE_VAL});
                s = joins ? next : s + 2;
                continue;
            }
            if (!step.isOperator) {
                if (!step.y) {
                    stack.push_back({&step.single, nullptr, true, false, magnitudeBound(step.single)});
                    continue;
                }
                double* const to = free.back();
                free.pop_back();
                step.y->storage()->values(step.y->beginSlice() + static_cast<unsigned int>(first), count, to);
                double const bound = step.measured ? magnitudeBound(exprkernels::largestMagnitude(to, count)) : HUGE_VAL;
                stack.push_back({to, to, false, false, bound});
                continue;
            }
            Entry const b = stack.back();
            stack.pop_back();
            Entry const a = stack.back();
            stack.pop_back();
            bool const root = s + 1 == program.steps.size();
            if (step.identity && !root && !a.single) {
                stack.push_back(a);
                continue;
            }
            double* to = root ? out.data() + first : free.back();
            if (!root)
                free.pop_back();
            size_t const na = a.single ? 1 : n;
            size_t const nb = b.single ? 1 : n;
            bool const logic = step.op == Operator::And || step.op == Operator::Or;
            // Below infinity: every element of both operands is available and every result is
            // finite and far from the not-available number.
            double bound = HUGE_VAL;
            if (step.arithmetic) {
                bound = resultBound(step.op, a, b);
                auto const single = [&](size_t k) {
                    return k < program.steps.size() && !program.steps[k].isOperator && !program.steps[k].y;
                };
                // Another number right after by an arithmetic operator: both in one pass.
                if (bound < HUGE_VAL && !a.single && b.single && single(s + 1) && s + 2 < program.steps.size() &&
                    program.steps[s + 2].arithmetic) {
                    Program::Step const& second = program.steps[s + 2];
                    double const c2 = program.steps[s + 1].single;
                    Entry const partial{to, nullptr, false, false, bound};
                    Entry const number{&c2, nullptr, true, false, magnitudeBound(c2)};
                    double const bound2 = resultBound(second.op, partial, number);
                    bool const last = s + 3 == program.steps.size();
                    double* const into = last ? out.data() + first : to;
                    if (bound2 < HUGE_VAL && exprkernels::twoNumbersInRange(step.arithmeticOp, b.values[0],
                                                                            second.arithmeticOp, c2, a.values, into,
                                                                            count)) {
                        if (last)
                            free.push_back(to);
                        if (a.block)
                            free.push_back(a.block);
                        stack.push_back({into, last ? nullptr : into, false, false, bound2});
                        s += 2;
                        continue;
                    }
                }
                // Compared with one number right after (powers of one between leave the values
                // as they are): both in one pass.
                size_t number = s + 1;
                while (single(number) && number + 1 < program.steps.size() && program.steps[number + 1].identity)
                    number += 2;
                size_t const next = number + 1;
                bool const compared = bound < HUGE_VAL && !a.single && single(number) &&
                                      next < program.steps.size() && program.steps[next].isOperator &&
                                      !program.steps[next].arithmetic && program.steps[next].op != Operator::And &&
                                      program.steps[next].op != Operator::Or;
                if (compared) {
                    bool const last = next + 1 == program.steps.size();
                    double* const into = last ? out.data() + first : to;
                    if (exprkernels::compareComputed(step.arithmeticOp, a.values, b.values, nb,
                                                     program.steps[next].comparisonOp, program.steps[number].single,
                                                     into, count)) {
                        if (last)
                            free.push_back(to);
                        for (Entry const& used : {a, b})
                            if (used.block)
                                free.push_back(used.block);
                        stack.push_back({into, last ? nullptr : into, false, true, 1});
                        s = next;
                        continue;
                    }
                }
                if (bound < HUGE_VAL)
                    exprkernels::arithmeticInRange(step.arithmeticOp, a.values, na, b.values, nb, to, count);
                else
                    exprkernels::arithmetic(step.arithmeticOp, a.values, na, b.values, nb, to, 0, count);
            } else {
                // 1 and 0 only where neither operand has a gap.
                if (a.bound < HUGE_VAL && b.bound < HUGE_VAL)
                    bound = 1;
                if (logic && a.flags && b.flags)
                    exprkernels::flagLogic(step.comparisonOp, a.values, b.values, to, count);
                else if (bound == 1)
                    exprkernels::compareAvailable(step.comparisonOp, a.values, na, b.values, nb, to, count);
                else
                    exprkernels::compareNumbers(step.comparisonOp, a.values, na, b.values, nb, to, 0, count);
            }
            for (Entry const& used : {a, b})
                if (used.block)
                    free.push_back(used.block);
            stack.push_back({to, root ? nullptr : to, false, !step.arithmetic, bound});
        }
        stack.clear();
    }
    // The last row from the operands' last values, each operator on single elements.
    for (size_t s = 0; s < program.steps.size(); ++s) {
        Program::Step const& step = program.steps[s];
        if (!step.isOperator) {
            lastValues[s] = step.last;
            stack.push_back({&lastValues[s], nullptr, true, false, HUGE_VAL});
            continue;
        }
        Entry const b = stack.back();
        stack.pop_back();
        Entry const a = stack.back();
        stack.pop_back();
        if (step.arithmetic)
            exprkernels::arithmetic(step.arithmeticOp, a.values, 1, b.values, 1, &lastValues[s], 0, 1);
        else
            exprkernels::compareNumbers(step.comparisonOp, a.values, 1, b.values, 1, &lastValues[s], 0, 1);
        stack.push_back({&lastValues[s], nullptr, true, false, HUGE_VAL});
    }
    out[n - 1] = lastValues.back();

    auto* R = new VXDataFrame;
    // The kernels store finite numbers or not-available only.
    put(R, "y", VXVector(new VXVectorStorageX(std::move(out), VXVectorStorageX::Finite{})));
    if (_axis)
        put(R, "x", pairedAxis(*_axis, _axisRepeated, static_cast<unsigned int>(n)));
    for (char const* name : {"unitsx", "unitsy"})
        if (VXVector const* units = vectorOf(_frame.get(), name))
            put(R, name, *units);
    return R;
}
