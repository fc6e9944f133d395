/*
 * Resolves the names and function calls of an expression over an athlete's data, and decides how
 * each call is evaluated. tokFunction first parses a call in validate mode and watches whether
 * channels are referenced. It then hands the call's text to the rolling power-duration or the
 * per-workout evaluation, or rewinds the parser and evaluates the call normally. Names go through
 * a chain of resolvers, and functions through a table; what neither knows falls to the base
 * parser.
 */
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"

#include <memory>

namespace {

// A call matches an entry only if both name and number of arguments agree; avg with one argument,
// for example, goes on to the base parser.
struct AthleteFunction {
    char const* name;
    unsigned int arguments;
    VXDataFrame* (VXAthleteExpressionParser::*operation)(VXDataFrame const*, VXDataFrame const*);
};

AthleteFunction const kAthleteFunctions[] = {
    {"avg", 2, &VXAthleteExpressionParser::avg},     {"count", 2, &VXAthleteExpressionParser::count},
    {"max", 2, &VXAthleteExpressionParser::maxval},  {"min", 2, &VXAthleteExpressionParser::minval},
    {"sum", 2, &VXAthleteExpressionParser::sum},     {"tl", 2, &VXAthleteExpressionParser::tl},
    {"pmax", 2, &VXAthleteExpressionParser::pmax},   {"ftp", 2, &VXAthleteExpressionParser::ftp},
    {"frc", 2, &VXAthleteExpressionParser::frc},
};

} // namespace

VXAthleteExpressionParser::VXAthleteExpressionParser(VXThread* thread) : VXExpressionParser(vDATE, thread) {}

VXAthleteDocument* VXAthleteExpressionParser::athlete() const
{
    return dynamic_cast<VXAthleteDocument*>(document);
}

VXDataFrame* VXAthleteExpressionParser::run()
{
    channelReferenceCount = 0;
    return VXExpressionParser::run();
}

VXExpressionParser* VXAthleteExpressionParser::newInstance()
{
    return new VXAthleteExpressionParser(thread);
}

VXDataFrame* VXAthleteExpressionParser::symbol(std::string const& name)
{
    // The first resolver that returns a frame wins, so the order decides a name known to more than
    // one of them.
    std::string const key = lowercase(name);
    if (athlete()) {
        if (VXDataFrame* frame = constantSymbol(key))
            return frame;
        if (VXDataFrame* frame = channelSymbol(key))
            return frame;
        if (VXDataFrame* frame = athleteSymbol(key))
            return frame;
        if (VXDataFrame* frame = workoutSymbol(key))
            return frame;
    }
    return VXExpressionParser::symbol(key);
}

VXDataFrame* VXAthleteExpressionParser::function(std::string const& name, std::vector<VXDataFrame*> const& arguments)
{
    for (AthleteFunction const& entry : kAthleteFunctions) {
        if (asciiEqualNoCase(name, entry.name) && arguments.size() == entry.arguments)
            return (this->*entry.operation)(arguments[0], arguments[1]);
    }
    return VXExpressionParser::function(name, arguments);
}

VXDataFrame* VXAthleteExpressionParser::tokFunction(std::vector<std::string>& argumentTexts)
{
    // Read before the trial pass, which moves currentToken past the call.
    std::string const name = lowercase(currentToken ? currentToken->text : std::string());
    unsigned int const savedPosition = position;
    unsigned int const savedTokenStart = tokenStart;
    // A copy rather than the pointer, because currentToken is deleted when the parser is rewound.
    std::unique_ptr<VXToken> const savedToken(currentToken ? new VXToken(*currentToken) : nullptr);
    int const savedCount = channelReferenceCount;
    int const savedMode = validateMode;

    validateMode = 1;
    VXDataFrame* trial = VXExpressionParser::tokFunction(argumentTexts);
    // After the trial, tokenStart is where the token behind the call begins. If the call began at
    // 4 and this is 18, its text is the 14 characters from 4.
    unsigned int const callEnd = tokenStart;
    std::string const callText =
        callEnd > savedTokenStart && callEnd <= text.size() ? text.substr(savedTokenStart, callEnd - savedTokenStart)
                                                            : std::string();
    // The trial shows a channel reference as a changed count. The name hastag is routed per
    // workout even without one.
    bool const perWorkout = name == "hastag" || channelReferenceCount != savedCount;
    validateMode = savedMode;
    // Restoring the count hides the channels of this call from an enclosing one, which would
    // otherwise be evaluated per workout as well.
    channelReferenceCount = savedCount;

    if (!trial)
        return nullptr;
    if (isQuit()) {
        delete trial;
        return nullptr;
    }

    // Tested before perWorkout, so that a curve argument that references channels does not divert
    // these calls to evaluateSubexpression.
    if (argumentTexts.size() == 2 && (name == "frc" || name == "ftp" || name == "pmax")) {
        delete trial;
        return evaluateRollingPowerDuration(name, callText, argumentTexts);
    }
    if (perWorkout) {
        delete trial;
        if (VXPlatform* app = theVXPlatform())
            app->log("Evaluating sub-expression |%s| for expression |%s|", callText.c_str(), text.c_str());
        return evaluateSubexpression(name, callText);
    }
    // Already validating: a second pass gives the same frame, and skipping it keeps nested calls
    // from being parsed once per enclosing pass.
    if (savedMode == 1)
        return trial;
    delete trial;

    // Position, token start and token have to go back together, so that the second pass reads the
    // same call again, now in the caller's mode. The parser gets its own copy of the token, as
    // savedToken frees the other.
    position = savedPosition;
    tokenStart = savedTokenStart;
    delete currentToken;
    currentToken = savedToken ? new VXToken(*savedToken) : nullptr;
    return VXExpressionParser::tokFunction(argumentTexts);
}
