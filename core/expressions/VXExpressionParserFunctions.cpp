/*
 * Finds the function an expression names and calls the parser member behind it. The lookup ignores
 * ASCII case and goes by name and argument count together, so one name can serve several members.
 * The chosen record is then dispatched through a member pointer with as many parameters as there
 * are arguments. Failures set errorText and return null.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <iterator>

// The type of the member pointer selects among these constructors, so a table row never states its
// argument count and the count cannot disagree with the pointer.
VXFunctionTable::VXFunctionTable(char const* n, Operation0 operation)
    : name(n), argumentCount(0), operation0(operation)
{
}

VXFunctionTable::VXFunctionTable(char const* n, Operation1 operation)
    : name(n), argumentCount(1), operation1(operation)
{
}

VXFunctionTable::VXFunctionTable(char const* n, Operation2 operation)
    : name(n), argumentCount(2), operation2(operation)
{
}

VXFunctionTable::VXFunctionTable(char const* n, Operation3 operation)
    : name(n), argumentCount(3), operation3(operation)
{
}

// Sets a count but no operation. callFunction tests the pointer before calling and answers a null
// one with notAvailableYet.
VXFunctionTable::VXFunctionTable(char const* n, unsigned int count) : name(n), argumentCount(count) {}

namespace {

using P = VXExpressionParser;

// Built on first use under the guard of a function-local static: a call arriving during the
// build waits for it, a build that throws is undone and tried again by the next call, and the
// records are destroyed at exit, last first. Read-only afterwards, so shared without a lock.
VXFunctionTable const* functionTable(size_t& count)
{
    // Rows that share a name must differ in argument count, since the first row matching both wins
    // and a later one would never be reached. The name need not be the member's: "max" runs maxval
    // and "sort" runs sortascending.
    static VXFunctionTable const table[] = {
        {"abs", &P::abs},
        {"add", &P::add},
        {"avg", &P::avg},
        {"bin", &P::bin},
        {"ceil", &P::ceil},
        {"count", &P::count},
        {"cross", &P::cross},
        {"date", &P::date},
        {"divide", &P::divide},
        {"dmax", &P::dmax},
        {"dmaxe", &P::dmaxe},
        {"english", &P::english},
        {"ewma", &P::ewma},
        {"filter", &P::filter},
        {"first", &P::first},
        {"floor", &P::floor},
        {"frac", &P::frac},
        {"frc", &P::frc},
        {"frccurve", &P::frccurve},
        {"frce", &P::frce},
        {"ftp", &P::ftp},
        {"ftpcurve", &P::ftpcurve},
        {"ftpe", &P::ftpe},
        {"gaussian", &P::gaussian},
        {"greatest", &P::greatest},
        {"hastag", &P::hastag},
        {"if", &P::iffn2},
        {"if", &P::iffn3},
        {"last", &P::last},
        {"least", &P::least},
        {"levelfrom", &P::levelfrom},
        {"levelto", &P::levelto},
        {"levelname", &P::levelname},
        {"limit", &P::limit},
        {"logicaland", &P::logicaland},
        {"logicalor", &P::logicalor},
        {"max", &P::maxval},
        {"meanmax", &P::meanmaxvalue},
        {"meanmax", &P::meanmaxcurve},
        {"metric", &P::metric},
        {"min", &P::minval},
        {"multiply", &P::multiply},
        {"nozero", &P::nozero},
        {"phenotype", &P::phenotype},
        {"pdcurve", &P::pdcurve},
        {"pdcurve", &P::pdcurve2},
        {"pdprofile", &P::pdprofile},
        {"pmax", &P::pmax},
        {"pmaxe", &P::pmaxe},
        {"power", &P::power},
        {"s", &P::s},
        {"se", &P::se},
        {"shift", &P::shift},
        {"sign", &P::sign},
        {"slr", &P::slr},
        {"sort", &P::sortascending},
        {"sortd", &P::sortdescending},
        {"sqrt", &P::sqrt},
        {"subtract", &P::subtract},
        {"sum", &P::sum},
        {"sumsqr", &P::sumsqr},
        {"tau1", &P::tau1},
        {"tau1e", &P::tau1e},
        {"tau2", &P::tau2},
        {"tau2e", &P::tau2e},
        {"trunc", &P::trunc},
    };
    // Taken from the array itself, so adding a row needs no other change here.
    count = std::size(table);
    return table;
}

} // namespace

// The argument frames are not deleted here, whether the call succeeds or fails.
VXDataFrame* VXExpressionParser::function(std::string const& name, std::vector<VXDataFrame*> const& arguments)
{
    size_t count = 0;
    VXFunctionTable const* table = functionTable(count);
    bool known = false;
    for (size_t i = 0; i < count; ++i) {
        VXFunctionTable const& record = table[i];
        if (!asciiEqualNoCase(record.name, name))
            continue;
        // A name match with the wrong count keeps the search going. "IF" with three arguments
        // passes the iffn2 row and runs iffn3; with four it matches neither, and the flag turns
        // the message into one about the argument count.
        known = true;
        if (arguments.size() == record.argumentCount)
            return callFunction(&record, arguments);
    }
    errorText = stringFormat(translate(known ? "Incorrect number of arguments to '%s'." : "Unrecognized function '%s'."),
                             name.c_str());
    return nullptr;
}

// The count test protects the unchecked indexing of arguments below. Calls from function have
// already passed it, so its messages concern callers that bring their own record.
VXDataFrame* VXExpressionParser::callFunction(VXFunctionTable const* record, std::vector<VXDataFrame*> const& arguments)
{
    if (arguments.size() != record->argumentCount) {
        if (record->argumentCount == 1)
            errorText = stringFormat(translate("Expected 1 parameter for '%s'"), record->name.c_str());
        else
            errorText = stringFormat(translate("Expected %u parameters for '%s'"), record->argumentCount,
                                     record->name.c_str());
        return nullptr;
    }
    // Each case reads only the pointer that belongs to its count, and tests it first because
    // calling through a null member pointer is undefined.
    switch (record->argumentCount) {
    case 0:
        if (record->operation0)
            return (this->*record->operation0)();
        break;
    case 1:
        if (record->operation1)
            return (this->*record->operation1)(arguments[0]);
        break;
    case 2:
        if (record->operation2)
            return (this->*record->operation2)(arguments[0], arguments[1]);
        break;
    case 3:
        if (record->operation3)
            return (this->*record->operation3)(arguments[0], arguments[1], arguments[2]);
        break;
    default:
        break;
    }
    // Reached when the pointer is null or the count is above three, for which there is no
    // operation type.
    return notAvailableYet(record->name);
}

// Always returns null, so a caller can return its result directly as the failure.
VXDataFrame* VXExpressionParser::notAvailableYet(std::string const& name)
{
    errorText = stringFormat(translate("The function '%s' is not available yet."), name.c_str());
    return nullptr;
}
