#pragma once

#include "expressions/VXTokenizer.h"
#include "runtime/VXStringHelpers.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class VXDataFrame;
class VXDocumentBase;
class VXFusedExpression;
class VXRangeItemBase;
class VXThread;
class VXVector;
struct VXFunctionTable;

// The expression engine: parses and evaluates in one left-to-right pass by precedence climbing,
// without a syntax tree. Every operand is evaluated to a new frame the moment it is read; every
// operator is applied as soon as its right operand is complete. Frames passed to an operation
// stay the caller's; every frame returned is new and owned by the caller, or null for no value
// (the error text then says why, or is empty after cancellation).
//
// Document-level evaluators derive from this class and replace the virtual operations, which
// keep this order: run, tokFunction, unaryOperator, symbol, function, newInstance, merge.
class VXExpressionParser : public VXTokenizer {
public:
    VXExpressionParser(std::string const& xName, VXThread* thread);
    virtual ~VXExpressionParser();

    VXExpressionParser(VXExpressionParser const&) = delete;
    VXExpressionParser& operator=(VXExpressionParser const&) = delete;

    // --- Entry points: the result is a new frame the caller deletes, or null ---
    VXDataFrame* evaluate(std::string const& text, VXDocumentBase* document, VXRangeItemBase const* rangeItem,
                          std::set<std::string, InsensitiveCompare> const& tags);
    VXDataFrame* validate(std::string const& text, VXDocumentBase* document, VXRangeItemBase const* rangeItem,
                          std::set<std::string, InsensitiveCompare> const& tags);

    void setMinX(double value) { minX = value; }
    // Chains of element-wise operators over number series are computed in one pass (on by
    // default); off, every operator makes its own result. The results are the same either way.
    void setFusedEvaluation(bool on) { fusedEvaluation = on; }
    void setMaxX(double value) { maxX = value; }

    // True once the worker thread, if any, has been told to quit.
    bool isQuit() const;

    // --- Virtual operations (this order is the slot order) ---
    virtual VXDataFrame* run();
    virtual VXDataFrame* tokFunction(std::vector<std::string>& argumentTexts);
    virtual VXDataFrame* unaryOperator();
    virtual VXDataFrame* symbol(std::string const& name);
    virtual VXDataFrame* function(std::string const& name, std::vector<VXDataFrame*> const& arguments);
    virtual VXExpressionParser* newInstance();

    // Operator members take their operands as constant frames and return a new frame or null.
    // --- operators (alignment, arithmetic, comparison, numeric, conditional, pairing) ---
    // Lines two operands up for a binary operation: "y1" and "y2" of one length, and "x" for
    // series; null when they cannot be lined up.
    virtual VXDataFrame* merge(VXDataFrame const* first, VXDataFrame const* second);

    // Element-wise arithmetic with the unit algebra of the result.
    VXDataFrame* add(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* subtract(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* power(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* multiply(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* divide(VXDataFrame const* a, VXDataFrame const* b);

    // Comparisons and logical operators: 1, 0 or not-available per element, dimensionless.
    VXDataFrame* equal(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* notequal(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* lessthan(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* lessthanequal(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* greaterthan(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* greaterthanequal(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* logicaland(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* logicalor(VXDataFrame const* a, VXDataFrame const* b);

    // Element-wise numeric functions.
    VXDataFrame* abs(VXDataFrame const* a);
    VXDataFrame* ceil(VXDataFrame const* a);
    VXDataFrame* floor(VXDataFrame const* a);
    VXDataFrame* frac(VXDataFrame const* a);
    VXDataFrame* nozero(VXDataFrame const* a);
    VXDataFrame* sign(VXDataFrame const* a);
    VXDataFrame* sqrt(VXDataFrame const* a);
    VXDataFrame* trunc(VXDataFrame const* a);

    // "if": the condition picks the value if true or if false (a not-available default).
    VXDataFrame* iffn2(VXDataFrame const* condition, VXDataFrame const* value);
    VXDataFrame* iffn3(VXDataFrame const* condition, VXDataFrame const* whenTrue, VXDataFrame const* whenFalse);

    // Pairing of two quantities on their common axis, and exact membership.
    VXDataFrame* cross(VXDataFrame const* first, VXDataFrame const* second);
    VXDataFrame* in(VXDataFrame const* left, VXDataFrame const* right);
    VXDataFrame* matches(VXDataFrame const* left, VXDataFrame const* right);

private:
    // Sets a result's "y" from an aligned frame's "y1" and "y2"; false when told to quit.
    using AlignedOperation = bool (*)(VXExpressionParser const& parser, VXDataFrame const& aligned,
                                      VXDataFrame& result);
    // The steps the binary operators share: "y" and "x" from alignment (empty in validate mode),
    // "unitsx" of the first operand, else of the second. The caller adds "unitsy".
    VXDataFrame* alignedResult(VXDataFrame const* a, VXDataFrame const* b, AlignedOperation operation);
    VXDataFrame* sumOrDifference(VXDataFrame const* a, VXDataFrame const* b, bool difference);
    VXDataFrame* truthResult(VXDataFrame const* a, VXDataFrame const* b, AlignedOperation operation);
    VXDataFrame* numericFunction(VXDataFrame const* a, int operation, bool dimensionless);

public:
    // --- end operators ---

    // --- Parsing ---
    // Moves to the next token; the token start marks where the scan for it begins.
    void advance();
    // One operand and every binary operator binding at least as tightly as minimum.
    VXDataFrame* expression(int minimum);
    VXDataFrame* atom();

    // Calls a record's operation on this evaluator; the argument count is checked first.
    VXDataFrame* callFunction(VXFunctionTable const* record, std::vector<VXDataFrame*> const& arguments);

    // --- Statistics functions (built by their own subsystem) ---
    VXDataFrame* avg(VXDataFrame const* a);
    VXDataFrame* bin(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* count(VXDataFrame const* a);
    VXDataFrame* date(VXDataFrame const* year, VXDataFrame const* month, VXDataFrame const* day);
    VXDataFrame* english(VXDataFrame const* a);
    VXDataFrame* ewma(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* filter(VXDataFrame const* data, VXDataFrame const* kernel, VXDataFrame const* sides);
    VXDataFrame* first(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* gaussian(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* greatest(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* hastag(VXDataFrame const* a);
    VXDataFrame* last(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* least(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* levelfrom(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* levelto(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* levelname(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* limit(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* maxval(VXDataFrame const* a);
    VXDataFrame* metric(VXDataFrame const* a);
    VXDataFrame* minval(VXDataFrame const* a);
    VXDataFrame* shift(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* slr(VXDataFrame const* a);
    VXDataFrame* sortascending(VXDataFrame const* a);
    VXDataFrame* sortdescending(VXDataFrame const* a);
    VXDataFrame* sum(VXDataFrame const* a);
    // One series into the English or the metric units system; target receives the unit tag of
    // the result (empty when the units vector is not one text).
    static VXVector toEnglish(VXVector const& values, VXVector const& units, std::string& target);
    static VXVector toMetric(VXVector const& values, VXVector const& units, std::string& target);

    // --- Mean-maximal and power-duration functions (built by their own subsystem) ---
    VXDataFrame* dmax(VXDataFrame const* a);
    VXDataFrame* dmaxe(VXDataFrame const* a);
    VXDataFrame* frc(VXDataFrame const* a);
    VXDataFrame* frccurve(VXDataFrame const* a);
    VXDataFrame* frce(VXDataFrame const* a);
    VXDataFrame* ftp(VXDataFrame const* a);
    VXDataFrame* ftpcurve(VXDataFrame const* a);
    VXDataFrame* ftpe(VXDataFrame const* a);
    VXDataFrame* meanmaxvalue(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* meanmaxcurve(VXDataFrame const* a);
    VXDataFrame* phenotype(VXDataFrame const* a);
    VXDataFrame* pdcurve(VXDataFrame const* a);
    VXDataFrame* pdcurve2(VXDataFrame const* a, VXDataFrame const* b);
    VXDataFrame* pdprofile(VXDataFrame const* a);
    VXDataFrame* pmax(VXDataFrame const* a);
    VXDataFrame* pmaxe(VXDataFrame const* a);
    VXDataFrame* s(VXDataFrame const* a);
    VXDataFrame* se(VXDataFrame const* a);
    VXDataFrame* sumsqr(VXDataFrame const* a);
    VXDataFrame* tau1(VXDataFrame const* a);
    VXDataFrame* tau1e(VXDataFrame const* a);
    VXDataFrame* tau2(VXDataFrame const* a);
    VXDataFrame* tau2e(VXDataFrame const* a);

protected:
    // The document's range "all", copied once per evaluation (on first need) so that every use
    // in one evaluation sees the same dates while the document rebuilds its ranges; null when
    // there is no document or no such range.
    VXRangeItemBase const* wholeRange();

    VXThread* thread = nullptr;
    VXDocumentBase* document = nullptr;
    VXRangeItemBase const* rangeItem = nullptr;
    std::set<std::string, InsensitiveCompare> tags;
    VXToken* currentToken = nullptr;
    int validateMode = 0;
    std::string xName;
    double minX;
    double maxX;

private:
    VXDataFrame* start(std::string const& text, VXDocumentBase* document, VXRangeItemBase const* rangeItem,
                       std::set<std::string, InsensitiveCompare> const& tags, int mode);
    // The climb itself: its operands and results may be chains still to be computed.
    std::unique_ptr<VXFusedExpression> climb(int minimum);
    std::unique_ptr<VXFusedExpression> operand();
    std::unique_ptr<VXFusedExpression> applyBinary(std::string const& op, std::unique_ptr<VXFusedExpression>& left,
                                                   std::unique_ptr<VXFusedExpression>& right);
    // The frame of an operand or of a chain computed now; null for none or on quit.
    VXDataFrame* settle(std::unique_ptr<VXFusedExpression> value);
    void annotateUnits(VXDataFrame* frame, std::string const& name);
    std::string unitTagForName(std::string const& name);
    std::unique_ptr<VXFusedExpression> parenthesis();
    VXDataFrame* list();
    bool range(VXVector& listY, VXVector const& startY);
    bool repetition(VXVector& listY, VXVector const& valueY);
    VXDataFrame* generatedAxis() const;
    VXDataFrame* notAvailableYet(std::string const& name);

    std::unique_ptr<VXRangeItemBase> wholeRangeCopy;
    bool wholeRangeTaken = false;

    // Nesting of expression() calls in progress; bounded so hostile text cannot exhaust the stack.
    unsigned int depth = 0;
    bool fusedEvaluation = true;
    // Values that ranges and repetitions have made in this evaluation; bounded.
    double generated = 0;
    // Bytes of the texts that repetitions have made in this evaluation; bounded.
    double generatedTextBytes = 0;
};

// One record of a function table: a name, an exact argument count and the member it calls.
struct VXFunctionTable {
    using Operation0 = VXDataFrame* (VXExpressionParser::*)();
    using Operation1 = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);
    using Operation2 = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*);
    using Operation3 = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*,
                                                            VXDataFrame const*);

    VXFunctionTable(char const* name, Operation0 operation);
    VXFunctionTable(char const* name, Operation1 operation);
    VXFunctionTable(char const* name, Operation2 operation);
    VXFunctionTable(char const* name, Operation3 operation);
    // A function whose operation is not built yet: calling it reports that.
    VXFunctionTable(char const* name, unsigned int argumentCount);

    std::string name;
    unsigned int argumentCount;
    // Exactly one is set, the one of argumentCount.
    Operation0 operation0 = nullptr;
    Operation1 operation1 = nullptr;
    Operation2 operation2 = nullptr;
    Operation3 operation3 = nullptr;
};
