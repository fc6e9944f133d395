#pragma once

class VXDocumentBase;
class VXExpressionParser;

// The expression evaluator for validating a chart series in a document: a workout-level one
// for a workout document, an athlete-level one for an athlete document, none (null) otherwise.
// The caller owns it.
VXExpressionParser* newChartExpressionParser(VXDocumentBase* document);
