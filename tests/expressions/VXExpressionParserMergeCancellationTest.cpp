/*
 * Checks that evaluation over operands of 36000 rows gives up without a result once its thread has
 * been told to quit. A table pairs a printable name with a callable for each operation, and one
 * loop runs every entry twice on the same thread object: first while it may run, then after the
 * quit request. The first pass shows that the operands are good, so the null result of the second
 * can be put down to the request alone.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <functional>

using namespace optest;

namespace {

// Long operands of a ten hour ride at one sample a second.
Frame ride(double offset)
{
    Numbers x(36000), y(36000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = offset + double(i % 300);
    }
    return Frame().y(y).unitsy("WATTS").x(x).unitsx("SECONDS");
}

struct Operation {
    char const* name;
    std::function<VXDataFrame*(VXExpressionParser&, VXDataFrame const*, VXDataFrame const*)> call;
};

std::vector<Operation> operations()
{
    using P = VXExpressionParser;
    using F = VXDataFrame const*;
    return {
        {"merge", [](P& p, F a, F b) { return p.merge(a, b); }},
        {"merge of a single value", [](P& p, F a, F) { return p.merge(a, Frame().y({1}).get()); }},
        {"add", [](P& p, F a, F b) { return p.add(a, b); }},
        {"power", [](P& p, F a, F b) { return p.power(a, b); }},
        {"divide", [](P& p, F a, F b) { return p.divide(a, b); }},
        {"lessthan", [](P& p, F a, F b) { return p.lessthan(a, b); }},
        {"logicalor", [](P& p, F a, F b) { return p.logicalor(a, b); }},
        {"sqrt", [](P& p, F a, F) { return p.sqrt(a); }},
        {"if", [](P& p, F a, F b) { return p.iffn3(a, b, a); }},
        {"if by position", [](P& p, F, F) {
             // Both frames stay unnamed temporaries, which live until the whole return expression
             // ends, so the pointers handed to iffn2 hold during the call.
             Numbers c(36000, 1);
             return p.iffn2(Frame().y(c).get(), Frame().y(c).unitsy("NONE").get());
         }},
        {"in", [](P& p, F a, F b) { return p.in(a, b); }},
        {"cross", [](P& p, F a, F b) { return p.cross(a, b); }},
    };
}

} // namespace

TEST(OperatorCancellation, LongLoopsStopOnceTheThreadIsToldToQuit)
{
    Frame a = ride(100);
    Frame b = ride(200);
    for (auto const& op : operations()) {
        VXThread thread("evaluation");
        Parser running(&thread);
        std::unique_ptr<VXDataFrame> done(op.call(running, a, b));
        EXPECT_TRUE(done) << op.name;

        thread.quitNoWait();
        // A new parser does not carry over any text from the first run, so the empty error below
        // shows that stopping reports no message.
        Parser quitting(&thread);
        std::unique_ptr<VXDataFrame> stopped(op.call(quitting, a, b));
        EXPECT_FALSE(stopped) << op.name;
        EXPECT_EQ(quitting.error(), "") << op.name;
    }
}
