/*
 * Asks the elevation service for the ground elevation of the rows that have a position and stores
 * the answer beside the recorded altitude. Rows are gathered into samples and a polyline text, the
 * reply is matched to the samples by order, and each value goes back to the row its sample
 * remembers. DBL_MAX marks a sample without a usable elevation. The frame is changed only after at
 * least one elevation has arrived.
 */
#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "runtime/VXPlatform.h"
#include "soap/VXAltivan.h"
#include "soap/VXSampleToCorrect.h"
#include "vocabulary/VXGlobals.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <mutex>
#include <vector>

namespace {

constexpr double kLowestElevation = -500;
constexpr double kHighestElevation = 9000;

bool available(VXVector const* vector, unsigned int row)
{
    return row < vector->length() && !vector->isNA(row);
}

// "%f" as the C locale writes it: six digits after the point, whatever the user's locale.
void appendFixed(std::string& text, double value)
{
    // Large enough for any finite double: at most 309 digits before the point, plus sign, point
    // and six decimals, make 317 characters.
    std::array<char, 512> buffer;
    auto const result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    text.append(buffer.data(), result.ptr);
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A whole piece as a number in the C locale; NA when it is not one or lies outside the range
// an elevation on earth can have.
double elevationFromPiece(std::string const& piece)
{
    static locale_t const cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    double const value = strtod_l(piece.c_str(), &end, cLocale);
    // The end must be reached, so "12.5m" is refused, as are "inf" and "nan", which strtod_l
    // accepts.
    if (end != piece.c_str() + piece.size() || !std::isfinite(value))
        return DBL_MAX;
    if (value < kLowestElevation || value > kHighestElevation)
        return DBL_MAX;
    return value;
}

// Value k of the answer belongs to sample k; returns how many samples received a value.
size_t readAnswer(std::string const& answer, std::vector<VXSampleToCorrect>& samples)
{
    size_t received = 0;
    size_t position = 0;
    for (VXSampleToCorrect& sample : samples) {
        while (position < answer.size() && isSeparator(answer[position]))
            ++position;
        // A short answer leaves the remaining samples at DBL_MAX.
        if (position >= answer.size())
            break;
        size_t end = position;
        while (end < answer.size() && !isSeparator(answer[end]))
            ++end;
        // A piece that is no valid elevation still uses up its sample, which keeps later values in
        // step: "100 x 300" gives the samples 100, DBL_MAX and 300, and the count is 2.
        sample.elevation = elevationFromPiece(answer.substr(position, end - position));
        if (sample.elevation != DBL_MAX)
            ++received;
        position = end;
    }
    return received;
}

} // namespace

void VXWorkoutDocument::correctElevation()
{
    VXDataFrame* frame = _frames.findVector(kALTITUDE);
    if (!frame)
        return;
    VXVector const* time = frame->vectorByName(kTIME);
    VXVector const* latitude = frame->vectorByName(kLATITUDE);
    VXVector const* longitude = frame->vectorByName(kLONGITUDE);
    if (!frame->vectorByName(kALTITUDE) || !time || !latitude || !longitude || time->length() == 0)
        return;
    unsigned int const rows = time->length();

    std::vector<VXSampleToCorrect> samples;
    samples.reserve(rows);
    std::string polyline;
    for (unsigned int row = 0; row < rows; ++row) {
        // Rows without a position are not sent, so sample numbers and row numbers can drift apart.
        // If row 1 of three has none, the second sample carries row 2.
        if (!available(latitude, row) || !available(longitude, row))
            continue;
        VXSampleToCorrect sample;
        sample.time = time->value(row);
        sample.latitude = latitude->value(row);
        sample.longitude = longitude->value(row);
        sample.row = row;
        samples.push_back(sample);
        if (!polyline.empty())
            polyline += ' ';
        appendFixed(polyline, sample.latitude);
        polyline += ' ';
        appendFixed(polyline, sample.longitude);
    }
    if (samples.empty())
        return;

    VXAltivanSettings const settings = VXAltivanSettings::current();
    VXAltivan client(settings);
    // Runs before the content lock is taken, so the lock is not held during network traffic. A
    // NetworkException leaves from here with the frame unchanged.
    std::string const answer = client.getElevations(settings.userName, settings.password, polyline);
    if (readAnswer(answer, samples) == 0) {
        // A failed call or an answer without a single elevation must not cost the workout the
        // elevations it has.
        if (VXPlatform* app = theVXPlatform()) {
            SOAPFault const* fault = client.getFault();
            app->log("[ELEVATION] No elevations received: %s",
                     fault ? fault->faultString().c_str() : "the answer holds no elevation");
        }
        return;
    }

    // The result goes into a vector of its own, named with a leading underscore, and replaces one
    // from an earlier correction; the recorded altitude stays.
    std::string const name = "_" + kALTITUDE;
    std::lock_guard<std::mutex> const lock(_contentMutex);
    frame->deleteVector(name);
    VXVector* corrected = frame->createVector(name, rows, rows);
    if (!corrected)
        return;
    for (VXSampleToCorrect const& sample : samples)
        corrected->set(sample.row, sample.elevation);
}
