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

// FRC in joules as the kilojoules that "frc" gives for watts data; not available stays so.
double kilojoules(double joules);

// The power-profile score of a power f among the eight standards' powers at one duration,
// lowest level first: 10 f / s1 below the first, 9 + k + (f - s(k)) / (s(k+1) - s(k)) from
// level k up to level k + 1; not available at or above the last.
double profileScore(double f, double const standards[8]);

} // namespace exprpd
