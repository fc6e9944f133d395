#include "expressions/VXExpressionParserOperands.h"

#include "vocabulary/VXGlobals.h"

#include <climits>

namespace exprops {

std::string unitTag(VXVector const* units)
{
    if (!units || units->length() != 1)
        return uINVALID;
    return units->stringValue(0);
}

std::vector<double> numbersOf(VXVector const& v)
{
    std::vector<double> out(v.length());
    if (!out.empty())
        v.values(0, v.length(), out.data());
    return out;
}

void readNumbers(VXVector const& v, std::vector<double>& into)
{
    into.resize(v.length());
    if (!into.empty())
        v.values(0, v.length(), into.data());
}

namespace {

// Arrays above this many elements (8 MB) go back to the system after use, so that a thread
// keeps at most a few tens of megabytes however long the series it once worked on.
constexpr size_t kKeptScratch = size_t(1) << 20;

std::vector<std::unique_ptr<std::vector<double>>>& scratchPool()
{
    thread_local std::vector<std::unique_ptr<std::vector<double>>> pool;
    return pool;
}

} // namespace

Scratch::Scratch()
{
    auto& pool = scratchPool();
    if (pool.empty()) {
        _array = std::make_unique<std::vector<double>>();
    } else {
        _array = std::move(pool.back());
        pool.pop_back();
    }
}

Scratch::~Scratch()
{
    if (_array->capacity() > kKeptScratch)
        return;
    _array->clear();
    auto& pool = scratchPool();
    if (pool.size() < 8)
        pool.push_back(std::move(_array));
}

std::vector<std::string> textsOf(VXVector const& v)
{
    std::vector<std::string> out(v.length());
    if (!out.empty())
        v.stringValues(0, v.length(), out.data());
    return out;
}

double numberAt(VXVector const& v, unsigned int i)
{
    double x = VXVector::notAvailable;
    v.values(i, 1, &x);
    return x;
}

VXVector numberVector(std::vector<double> const& values)
{
    auto n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1.0);
    if (n)
        v.setValues(0, n, values.data());
    return v;
}

VXVector textVector(std::vector<std::string> const& values)
{
    auto n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageString, 1.0);
    if (n)
        v.setStringValues(0, n, values.data());
    return v;
}

VXVector copyOf(VXVector const& v)
{
    return v.copyV(0, UINT_MAX);
}

bool alignedArithmetic(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Arithmetic op)
{
    Scratch a;
    Scratch b;
    Scratch out;
    readNumbers(*aligned.vectorByName("y1"), *a);
    readNumbers(*aligned.vectorByName("y2"), *b);
    size_t const n = exprkernels::pairedLength(a->size(), b->size());
    if (n == 0) {
        put(&result, "y", VXVector());
        return true;
    }
    out->resize(n);
    bool const done = inChunks(parser, n, [&](size_t begin, size_t end) {
        exprkernels::arithmetic(op, a->data(), a->size(), b->data(), b->size(), out->data(), begin, end);
    });
    if (done)
        put(&result, "y", numberVector(*out));
    return done;
}

bool alignedComparison(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Comparison op)
{
    VXVector const& y1 = *aligned.vectorByName("y1");
    VXVector const& y2 = *aligned.vectorByName("y2");
    size_t const n = exprkernels::pairedLength(y1.length(), y2.length());
    bool const texts = y1.hasStrings();
    // Numbers meet only numbers and texts only texts.
    if (n == 0 || (y1.hasNumbers() && !y2.hasNumbers()) || (texts && !y2.hasStrings())) {
        put(&result, "y", VXVector());
        return true;
    }
    Scratch out;
    out->resize(n);
    bool done;
    if (texts) {
        std::vector<std::string> const a = textsOf(y1);
        std::vector<std::string> const b = textsOf(y2);
        done = inChunks(parser, n, [&](size_t begin, size_t end) {
            exprkernels::compareTexts(op, a.data(), a.size(), b.data(), b.size(), out->data(), begin, end);
        });
    } else {
        Scratch a;
        Scratch b;
        readNumbers(y1, *a);
        readNumbers(y2, *b);
        done = inChunks(parser, n, [&](size_t begin, size_t end) {
            exprkernels::compareNumbers(op, a->data(), a->size(), b->data(), b->size(), out->data(), begin, end);
        });
    }
    if (done)
        put(&result, "y", numberVector(*out));
    return done;
}

} // namespace exprops
