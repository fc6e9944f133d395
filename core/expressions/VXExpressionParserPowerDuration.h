#pragma once

#include <string>

class VXAthleteDocument;
class VXDataFrame;
class VXDocumentBase;

// What the power-duration functions of the expression language share.
namespace exprpd {

// The athlete of the document: the document itself, or its parent (one level only).
VXAthleteDocument* athleteFor(VXDocumentBase* document);

enum class CurveCheck {
    Accepted, // a mean-maximal power curve over time in watts or watts per kilogram
    Refused,  // the error text is set
    Silent,   // null without a message
};

// Checks the argument of a function that fits a curve: "y" and "unitsy" of one element, "x",
// "unitsx" of the curve over time and power units. unitsy receives the argument's unit tag.
// refusal is the function's own argument-error message.
CurveCheck checkCurve(VXDataFrame const* argument, char const* refusal, std::string& errorText, std::string& unitsy);

} // namespace exprpd
