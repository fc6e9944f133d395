/*
 * Builds two data frames from the input bytes and checks exprops::joinedNumbers against plainJoin,
 * aborting at the first difference. Bytes hands out the input in order: four bytes of settings,
 * the rows of the first axis, whatever the second axis needs, then the values of both series.
 * Moving one read therefore changes the meaning of the reads after it. The joins run for both
 * JoinedAxes settings and both operand orders, and sameVector compares their vectors by bits and
 * by whose storage they share.
 */
#include "PlainJoin.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorStorageBase.h"
#include "expressions/VXExpressionParser.h"
#include "expressions/VXExpressionParserOperands.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Two series over axes shaped by the input (one view, equal copies, shifted, thinned, unsorted,
// nearly equal, with missing values on the axes and in the series, scaled integers, cut ends):
// the operators' join must give what the plain walk gives, bit for bit.
namespace {

using Kind = VXVectorStorageBase::StorageType;

constexpr double NA = VXVector::notAvailable;

// The input read a byte at a time; zeros once it is used up.
class Bytes {
public:
    Bytes(uint8_t const* data, size_t size) : _data(data), _size(size) {}
    // Running dry is no error: a zero repeats the current position in axisFrom, gives a missing
    // value in valuesFrom and drops the row when an axis is thinned.
    uint8_t next() { return _at < _size ? _data[_at++] : 0; }
    size_t size() const { return _size; }

private:
    uint8_t const* _data;
    size_t _size;
    size_t _at = 0;
};

VXVector stored(std::vector<double> const& values, Kind kind, double multiplier = 1)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, kind, multiplier);
    if (n)
        v.setValues(0, n, values.data());
    return v;
}

// t is the running position from which the rows are taken: bytes 6, 1, 2, 3, 6 give 1, 6, 3, NA,
// 4.
std::vector<double> axisFrom(Bytes& in, size_t n)
{
    std::vector<double> x(n);
    double t = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t const b = in.next();
        // Mostly one step up; now and then a repeat, a jump, a step back, a near value or a gap.
        switch (b % 16) {
        case 0:
            break;
        case 1:
            t += 5;
            break;
        case 2:
            t -= 3;
            break;
        case 3:
            x[i] = NA;
            // Skips the store below the switch. t is unchanged, so the next row goes on from the
            // position before the gap.
            continue;
        case 4:
            // Off the whole step by rounding-sized amounts: at t = 4 the row gets a value just
            // above 5 while t moves to exactly 5. At t = 0 the two are equal.
            x[i] = t * (1 + 1e-15) + 1;
            t += 1;
            continue;
        case 5:
            // Equal to 0 under == but different in its bits, and a step back once t is positive.
            x[i] = -0.0;
            continue;
        default:
            t += 1;
            break;
        }
        x[i] = t;
    }
    return x;
}

std::vector<double> valuesFrom(Bytes& in, size_t n)
{
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t const b = in.next();
        // Multiples of a quarter, from -24.75 for byte 1 to 38.75 for byte 255; byte 107 gives
        // 1.75.
        y[i] = b % 7 == 0 ? NA : double(int(b) - 100) / 4;
    }
    return y;
}

std::unique_ptr<VXDataFrame> frame(VXVector const& y, VXVector const& x, std::string const& unitsx)
{
    auto f = std::make_unique<VXDataFrame>();
    f->addVector("y", y);
    f->addVector("unitsy", VXVector::repV(1, std::string("NONE")));
    f->addVector("x", x);
    f->addVector("unitsx", VXVector::repV(1, unitsx));
    return f;
}

bool sameVector(VXVector const* a, VXVector const* b, VXVector const* const* operands)
{
    if (!a || !b)
        return a == b;
    if (a->length() != b->length() || a->hasNumbers() != b->hasNumbers())
        return false;
    if (a->length() == 0)
        return true;
    if (a->storage()->type() != b->storage()->type() || a->storage()->multiplier() != b->storage()->multiplier())
        return false;
    std::vector<double> const va = a->values();
    std::vector<double> const vb = b->values();
    for (size_t i = 0; i < va.size(); ++i)
        if (std::bit_cast<uint64_t>(va[i]) != std::bit_cast<uint64_t>(vb[i]))
            return false;
    if (std::bit_cast<uint64_t>(a->delta(0)) != std::bit_cast<uint64_t>(b->delta(0)))
        return false;
    // Equal numbers are not enough: a vector must rest on an operand's own storage exactly where
    // its counterpart does, so a copy in place of a shared storage counts as a difference. The
    // array must hold four entries.
    for (size_t k = 0; k < 4; ++k)
        if ((a->storage() == operands[k]->storage()) != (b->storage() == operands[k]->storage()))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    Bytes in(data, size);
    // This byte picks the second axis by shape % 6 and also works as switches through its bits 8,
    // 16, 32 and 64. For example 68 (64 + 4) gives case 2, the shifted axis, together with METERS
    // on the second frame.
    uint8_t const shape = in.next();
    uint8_t const kinds = in.next();
    // Lengths bounded by the bytes present.
    size_t const na = 2 + in.next() % std::min<size_t>(size, 250);
    size_t const shift = in.next() % 8;

    VXVector const xA = stored(axisFrom(in, na), (kinds & 1) ? Kind::storageInteger : Kind::storageDouble,
                               (kinds & 1) ? 1000 : 1);
    VXVector xB;
    switch (shape % 6) {
    case 0:
        xB = xA;
        break;
    case 1:
        // The storage is of doubles even when xA holds scaled integers, so the axes can agree in
        // value and differ in kind.
        xB = stored(xA.values(), Kind::storageDouble);
        break;
    case 2: {
        std::vector<double> x = xA.values();
        // Missing values stay missing instead of moving with the rest. A shift of 0 leaves the
        // values equal to those of xA.
        for (double& v : x)
            v = v == NA ? v : v + double(shift);
        xB = stored(x, Kind::storageDouble);
        break;
    }
    case 3: {
        // Every row whose byte says so.
        std::vector<double> const all = xA.values();
        std::vector<double> x;
        for (double v : all)
            if (in.next() % 3)
                x.push_back(v);
        // Input that is used up would drop all rows; falling back to the whole axis keeps at least
        // two.
        if (x.size() < 2)
            x = all;
        xB = stored(x, Kind::storageDouble);
        break;
    }
    case 4:
        xB = stored(axisFrom(in, 2 + in.next() % std::min<size_t>(size, 250)), Kind::storageDouble);
        break;
    // The parity of shift picks one of two cuts: na = 9 and shift = 3 end the view at 9 - 0.5 - 1
    // = 7.5.
    default:
        // The same storage with its end cut between rows.
        xB = xA.sliceAndInterpolateV(0, double(na) - 0.5 - double(shift % 2));
        break;
    }
    // A may stop short of its axis, while B may run past its own. The min leaves A at least two
    // rows: na = 4 and shift = 7 give 4 - 2 = 2.
    size_t const ya = (shape & 8) ? na - std::min<size_t>(na - 2, shift) : na;
    size_t const yb = (shape & 16) ? xB.length() + shift : xB.length();
    VXVector const A = stored(valuesFrom(in, ya), (kinds & 2) ? Kind::storageInteger : Kind::storageDouble,
                              (kinds & 2) ? 10 : 1);
    VXVector B = stored(valuesFrom(in, std::max<size_t>(yb, 2)), (kinds & 4) ? Kind::storageInteger : Kind::storageDouble);
    if (shape & 32)
        B = B.sliceAndInterpolateV(0.25, double(B.length()) - 0.25);
    std::string const unitsB = (shape & 64) ? "METERS" : "SECONDS";
    std::unique_ptr<VXDataFrame> const a = frame(A, xA, "SECONDS");
    std::unique_ptr<VXDataFrame> const b = frame(B, xB, unitsB);
    VXVector const* operands[4] = {&A, &B, &xA, &xB};

    VXExpressionParser parser("", nullptr);
    for (auto axes : {exprops::JoinedAxes::equalOnly, exprops::JoinedAxes::any}) {
        for (bool swapped : {false, true}) {
            VXDataFrame const* first = swapped ? b.get() : a.get();
            VXDataFrame const* second = swapped ? a.get() : b.get();
            std::unique_ptr<VXDataFrame> const got(exprops::joinedNumbers(parser, first, second, axes));
            std::unique_ptr<VXDataFrame> const want = plainJoin(first, second, axes);
            // Refusing to join is an answer too: null has to come from both or from neither.
            if ((got == nullptr) != (want == nullptr))
                std::abort();
            if (!got)
                continue;
            for (char const* name : {"y1", "y2", "x"})
                if (!sameVector(got->vectorByName(name), want->vectorByName(name), operands))
                    std::abort();
        }
    }
    // The operators over the same operands, for what they do around the join.
    std::unique_ptr<VXDataFrame> const sum(parser.subtract(a.get(), b.get()));
    // Neither operator result is compared with anything; the pointers only free the frames.
    std::unique_ptr<VXDataFrame> const either(parser.logicalor(b.get(), a.get()));
    return 0;
}
