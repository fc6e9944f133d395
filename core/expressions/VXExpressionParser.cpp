/*
 * Runs one expression from text to result. evaluate and validate differ only in the mode they pass
 * to start, which resets the state of the evaluation, calls run and discards the result if there
 * is an error text. run reads the first token, lets the climb consume the text and checks that no
 * token is left over. One parser can therefore evaluate many texts, one after the other.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

VXExpressionParser::VXExpressionParser(std::string const& name, VXThread* worker)
    : thread(worker), xName(name), minX(VXVector::notAvailable), maxX(VXVector::notAvailable)
{
}

VXExpressionParser::~VXExpressionParser()
{
    delete currentToken;
}

VXDataFrame* VXExpressionParser::evaluate(std::string const& expressionText, VXDocumentBase* doc,
                                          VXRangeItemBase const* range,
                                          std::set<std::string, InsensitiveCompare> const& rangeTags)
{
    return start(expressionText, doc, range, rangeTags, 0);
}

VXDataFrame* VXExpressionParser::validate(std::string const& expressionText, VXDocumentBase* doc,
                                          VXRangeItemBase const* range,
                                          std::set<std::string, InsensitiveCompare> const& rangeTags)
{
    return start(expressionText, doc, range, rangeTags, 1);
}

VXDataFrame* VXExpressionParser::start(std::string const& expressionText, VXDocumentBase* doc,
                                       VXRangeItemBase const* range,
                                       std::set<std::string, InsensitiveCompare> const& rangeTags, int mode)
{
    // The counters and the copied range belong to one evaluation, so they start afresh here. The
    // axis limits and the fused setting are not touched and carry over.
    validateMode = mode;
    text = expressionText;
    document = doc;
    rangeItem = range;
    tags = rangeTags;
    errorText.clear();
    position = 0;
    depth = 0;
    generated = 0;
    generatedTextBytes = 0;
    wholeRangeCopy.reset();
    wholeRangeTaken = false;

    VXDataFrame* result = run();
    // A message means failure, even where a value was built before the failure was noticed
    // (a stray byte after a complete operand, a failed list element): never hand out both.
    if (!errorText.empty()) {
        delete result;
        return nullptr;
    }
    return result;
}

VXRangeItemBase const* VXExpressionParser::wholeRange()
{
    if (!wholeRangeTaken && document) {
        wholeRangeCopy.reset(document->copyRangeByTag(rALL));
        // The flag is set even when the document has no such range, so a null result is also
        // remembered and not looked up again.
        wholeRangeTaken = true;
    }
    return wholeRangeCopy.get();
}

bool VXExpressionParser::isQuit() const
{
    return thread && thread->isQuit();
}

void VXExpressionParser::advance()
{
    tokenStart = position;
    delete currentToken;
    // The pointer is cleared before the next scan, so it does not point to the deleted token while
    // token() runs.
    currentToken = nullptr;
    currentToken = token();
}

VXDataFrame* VXExpressionParser::run()
{
    trim(text);
    // Empty text is not an error: it gives a frame with an empty "y" and no units.
    if (text.empty()) {
        delete currentToken;
        currentToken = nullptr;
        auto* frame = new VXDataFrame();
        frame->addVector("y", VXVector());
        frame->createStringVector("unitsy", 1, 0)->add(uNONE);
        return frame;
    }

    // The climb expects its first token to be loaded already. This call also frees a token left by
    // an earlier evaluation.
    advance();
    VXDataFrame* result = expression(1);
    // A remaining token means the climb stopped early, as at the ")" in "1 + 2 )". An earlier
    // message is kept, as it is nearer the cause, and start then deletes the result.
    if (currentToken) {
        if (errorText.empty()) {
            errorText = stringFormat(translate("Unexpected '%s' at end."), currentToken->text.c_str());
            delete result;
            return nullptr;
        }
        return result;
    }
    return result;
}

VXExpressionParser* VXExpressionParser::newInstance()
{
    // The new parser shares only the name and the thread. It has no document, tags or axis limits
    // until it is given them.
    return new VXExpressionParser(xName, thread);
}
