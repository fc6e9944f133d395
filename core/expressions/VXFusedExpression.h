#pragma once

#include <memory>

class VXDataFrame;
class VXExpressionParser;
class VXVector;

// An operand of the precedence climb, or a chain of element-wise operators over number series
// whose values are left to be computed in one pass over the rows once the chain is complete.
// One operator at a time makes and reads back an array per operator; the pass keeps each row's
// partial results in small blocks instead.
//
// A chain is only formed where its result is the operator-by-operator one bit for bit: each
// operation pairs its operands as they stand (equal lengths with at most one axis, or one side
// a single element) and runs the same element kernel on the same numbers; the last row is taken
// from the operands' last values, as each operator takes it. Units are settled as each operator
// is read, by the operators' own unit rules. Everything else is left to the operators.
class VXFusedExpression {
public:
    enum class Operator { Add, Subtract, Multiply, Divide, Power, Equal, NotEqual, Less, LessEqual, Greater,
                          GreaterEqual, And, Or };

    // An evaluated operand; takes the frame (not null).
    explicit VXFusedExpression(VXDataFrame* frame);
    ~VXFusedExpression();

    VXFusedExpression(VXFusedExpression const&) = delete;
    VXFusedExpression& operator=(VXFusedExpression const&) = delete;

    // The pending operation op of left and right, taking both; null, leaving both as they were,
    // where the operator must run on its own.
    static std::unique_ptr<VXFusedExpression> combine(Operator op, std::unique_ptr<VXFusedExpression>& left,
                                                      std::unique_ptr<VXFusedExpression>& right);

    // The frame that a unit annotation changes: the operand's own, or the pending result's units.
    VXDataFrame* unitsFrame();

    // The value, a new frame the caller owns: the operand, or the chain computed now; null when
    // the parser's thread was told to quit.
    VXDataFrame* release(VXExpressionParser const& parser);

private:
    struct Program;
    VXFusedExpression() = default;
    bool pending() const { return _left != nullptr; }
    // The number of rows: the operand's "y" length, or the pairing's.
    unsigned int length() const { return _length; }
    VXVector const* axis() const;
    void compile(Program& program) const;
    VXDataFrame* evaluate(VXExpressionParser const& parser);

    // An operand: its frame. A pending operation: "unitsy" and "unitsx" of the result so far.
    std::unique_ptr<VXDataFrame> _frame;
    std::unique_ptr<VXFusedExpression> _left;
    std::unique_ptr<VXFusedExpression> _right;
    Operator _op = Operator::Add;
    unsigned int _length = 0;
    unsigned int _nodes = 1;
    // An operand's "y" and "x", looked up once: a unit annotation changes neither.
    VXVector const* _y = nullptr;
    // An operand's "x"; the result's axis, as the pairing lays it out: that of an operand, read
    // row by row, or the single value of a one-element operand's axis repeated.
    VXVector const* _axis = nullptr;
    bool _axisRepeated = false;
};
