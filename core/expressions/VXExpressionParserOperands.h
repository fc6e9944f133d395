#pragma once

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "expressions/VXExpressionParserKernels.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Reading and building the vectors of expression values in bulk, for the operator members.
namespace exprops {

// Elements between two polls of the quit flag in long loops.
constexpr size_t kChunk = 8192;

inline VXVector const* vectorOf(VXDataFrame const* frame, std::string const& name)
{
    return frame ? frame->vectorByName(name) : nullptr;
}

// The tag of a unit vector: its only element, or the empty text for a missing vector or one
// that does not hold exactly one element.
std::string unitTag(VXVector const* units);

// All values of a vector, one lock for the lot; texts read as not-available numbers.
std::vector<double> numbersOf(VXVector const& v);
void readNumbers(VXVector const& v, std::vector<double>& into);

// An array borrowed from a pool of the thread for the length of a loop. Fresh arrays of long
// series cost a page fault per page at every operator; borrowed ones are warm. Very large
// arrays are not kept.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(Scratch const&) = delete;
    Scratch& operator=(Scratch const&) = delete;

    std::vector<double>& operator*() { return *_array; }
    std::vector<double>* operator->() { return _array.get(); }

private:
    std::unique_ptr<std::vector<double>> _array;
};
std::vector<std::string> textsOf(VXVector const& v);
// One element, read as the vector's bulk accessor reads it.
double numberAt(VXVector const& v, unsigned int i);

// New vectors of double (multiplier 1) or text storage holding exactly these elements.
VXVector numberVector(std::vector<double> const& values);
VXVector textVector(std::vector<std::string> const& values);

// A full copy in storage of its own.
VXVector copyOf(VXVector const& v);

// Adds name to the frame as a new view of v; an existing name keeps its vector.
inline void put(VXDataFrame* frame, std::string const& name, VXVector const& v)
{
    frame->addVector(name, v);
}

// Runs f(begin, end) over [0, n) in slices, polling the parser's quit flag between them; false
// once the thread has been told to quit.
template <class F>
bool inChunks(VXExpressionParser const& parser, size_t n, F f)
{
    for (size_t begin = 0; begin < n; begin += kChunk) {
        if (parser.isQuit())
            return false;
        size_t end = n - begin > kChunk ? begin + kChunk : n;
        f(begin, end);
    }
    return true;
}

// The aligned frame of two number operands whose rows pair as they stand: one of them a single
// element, or both of one length with at most one axis. "y1" and "y2" are the operands themselves
// (the operations below repeat a single element), "x" the axis as merge lays it out. Null for any
// other case (texts, two axes, unequal lengths, quit), which merge handles.
VXDataFrame* pairedInPlace(VXExpressionParser const& parser, VXDataFrame const* a, VXDataFrame const* b);

// The aligned frame of two number series over axes in the same units: the rows whose axis
// values match and where both hold a value, as the base merge joins them ("y1", "y2" and "x" as
// numbers). With equalOnly, only axes equal element by element are joined (every row with the
// same row); other axes are left to the parser's merge, which an evaluator may override to pair
// its own axes (dates) its own way. Null for any other case and on quit.
enum class JoinedAxes { equalOnly, any };
VXDataFrame* joinedNumbers(VXExpressionParser const& parser, VXDataFrame const* a, VXDataFrame const* b,
                           JoinedAxes axes);

// Sets result "y" to the element-wise operation of the aligned "y1" and "y2" (both present, of one
// length or one of them a single element): empty when either is empty. Comparisons of text with numbers give an empty "y" too. False on
// quit, with nothing added.
bool alignedArithmetic(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Arithmetic op);
bool alignedComparison(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Comparison op);

// The result units of the binary operators, apart from their values: each puts "unitsy" into
// result from the operands' "unitsy", reading an operand's "y" only where it holds a single
// element (an operand without "y" counts as a longer one).
void sumUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* result);
void powerUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* result);
void productUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* result);
void truthUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* result);
// A quotient's units may also ask for its values to be scaled (multiplied by factor, or divided
// by it with divideBy); factor 1 for none.
struct Rescale {
    double factor = 1;
    bool divideBy = false;
};
Rescale quotientUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* result);

// The axis a pairing gives its result over n rows: the axis of a single element repeated, a
// longer one read row by row (not available past its end).
VXVector pairedAxis(VXVector const& axis, bool single, unsigned int n);

} // namespace exprops
