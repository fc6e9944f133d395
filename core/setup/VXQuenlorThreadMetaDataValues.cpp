/*
 * Merges a workout's code, planned values and overrides between the local document and the
 * service, with the document's ql values as a shadow of what the service last held. For the
 * numbers, one loop walks kFields: serviceValue puts the service's number in the shadow's unit,
 * differs decides whether there is anything to do, and localForm or serviceForm converts for the
 * side that is written. A service value that has moved away from its shadow wins when downloads
 * are allowed; otherwise the local value goes into the upload body. Results reach the caller
 * through the shared MetaDataPass, as localChange and the body that upload() returns.
 */
#include "setup/VXQuenlorThread.h"

#include "runtime/VXPlatform.h"
#include "sync/VXSyncValues.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

using namespace syncvalues;
using vxunits::kNA;

namespace {

using Getter = double (VXWorkoutDocument::*)() const;
using Setter = void (VXWorkoutDocument::*)(double);

// WholeNumbers rounds both sides to integers first, so 5400.3 s and 5400 s count as equal.
// Tolerance relies on almostEqual, after rounding the local distance as finely as the service
// side.
enum class Compare { WholeNumbers, Tolerance };

// One planned or override value as the merge sees it: where it lives locally and in the shadow,
// how the service's number becomes a local value, and how the two are compared and sent.
struct NumericField {
    char const* key;
    Getter local;
    Setter setLocal;
    // Works in the unit shadowForm returns, which need not be the local one: for a planned
    // duration the shadow holds 1.5 (hours) while the local value is 5400 (seconds).
    Getter shadow;
    Setter setShadow;
    bool planned;
    // Local unit per service unit (1000 for kJ → J, 3600 for h → s, 0.001 for m → km).
    double scale;
    Compare compare;
    // Rounding exponent for the comparison and the log (Tolerance fields only compare rounded).
    int roundLocal;
    // Each of the three formats receives the date text and then a double, so it needs one %s
    // followed by one %f.
    char const* taken;
    char const* uploaded;
    char const* skipped;
};

// The scale also tells the helpers which quantity a row holds: they test for 1, 1000, 3600 and
// 0.001, and several treat whatever is left as distance. A row with a new scale, or a new quantity
// reusing one of these, needs its own branches there.
NumericField const kFields[] = {
    {"tssPlanned", &VXWorkoutDocument::plannedTss, &VXWorkoutDocument::setPlannedTss,
     &VXWorkoutDocument::qlPlannedTss, &VXWorkoutDocument::setQlPlannedTss, true, 1, Compare::WholeNumbers, 0,
     "[SYNC]                Set ZYL4 planned TSS for %s to %f", "[SYNC]                Set QUENLOR planned TSS for %s to %f",
     "[SYNC]                Skipping ZYL4 planned TSS for %s to %f"},
    {"energyPlanned", &VXWorkoutDocument::plannedWork, &VXWorkoutDocument::setPlannedWork,
     &VXWorkoutDocument::qlPlannedWork, &VXWorkoutDocument::setQlPlannedWork, true, 1000, Compare::WholeNumbers, 0,
     "[SYNC]                Set ZYL4 planned work for %s to %f",
     "[SYNC]                Set QUENLOR planned Work for %s to %f",
     "[SYNC]                Skip ZYL4 planned work for %s to %f"},
    {"totalTimePlanned", &VXWorkoutDocument::plannedDuration, &VXWorkoutDocument::setPlannedDuration,
     &VXWorkoutDocument::qlPlannedDuration, &VXWorkoutDocument::setQlPlannedDuration, true, 3600,
     Compare::WholeNumbers, 0, "[SYNC]                Set ZYL4 planned duration for %s to %f seconds.",
     "[SYNC]                Set QUENLOR planned duration for %s to %f",
     "[SYNC]                Skip ZYL4 planned duration for %s to %f seconds."},
    {"distancePlanned", &VXWorkoutDocument::plannedDistance, &VXWorkoutDocument::setPlannedDistance,
     &VXWorkoutDocument::qlPlannedDistance, &VXWorkoutDocument::setQlPlannedDistance, true, 0.001,
     Compare::Tolerance, -3, "[SYNC]                Set ZYL4 planned distance for %s to %f km.",
     "[SYNC]                Set QUENLOR planned distance for %s to %f km.",
     "[SYNC]                Skip ZYL4 planned distance for %s to %f km."},
    {"tssActual", &VXWorkoutDocument::overrideTss, &VXWorkoutDocument::setOverrideTss,
     &VXWorkoutDocument::qlOverrideTss, &VXWorkoutDocument::setQlOverrideTss, false, 1, Compare::WholeNumbers, 0,
     "[SYNC]                Set ZYL4 override TSS for %s to %f",
     "[SYNC]                Set QUENLOR override TSS for %s to %f",
     "[SYNC]                Skipping ZYL4 override TSS for %s to %f"},
    {"energy", &VXWorkoutDocument::overrideWork, &VXWorkoutDocument::setOverrideWork,
     &VXWorkoutDocument::qlOverrideWork, &VXWorkoutDocument::setQlOverrideWork, false, 1000, Compare::Tolerance, 0,
     "[SYNC]                Set ZYL4 override work for %s to %f kJ",
     "[SYNC]                Set QUENLOR override work for %s to %f kJ",
     "[SYNC]                Skip ZYL4 override work for %s to %f kJ"},
    {"totalTime", &VXWorkoutDocument::overrideDuration, &VXWorkoutDocument::setOverrideDuration,
     &VXWorkoutDocument::qlOverrideDuration, &VXWorkoutDocument::setQlOverrideDuration, false, 3600,
     Compare::WholeNumbers, 0, "[SYNC]                Set ZYL4 override duration for %s to %f",
     "[SYNC]                Set QUENLOR override duration for %s to %f",
     "[SYNC]                Skip ZYL4 override duration for %s to %f"},
    {"distance", &VXWorkoutDocument::overrideDistance, &VXWorkoutDocument::setOverrideDistance,
     &VXWorkoutDocument::qlOverrideDistance, &VXWorkoutDocument::setQlOverrideDistance, false, 0.001,
     Compare::Tolerance, -1, "[SYNC]                Set ZYL4 override distance for %s to %f km",
     "[SYNC]                Set QUENLOR override distance for %s to %f km",
     "[SYNC]                Skip ZYL4 override distance for %s to %f km"},
};

bool isTss(NumericField const& field)
{
    return field.scale == 1;
}

// The service's value in the unit the shadow keeps: planned values as sent, except the work in
// joules; overrides converted, rounded and limited to the local unit.
double shadowForm(NumericField const& field, double raw)
{
    // The marker for "no value" has to leave before the arithmetic, since a scaled kNA would no
    // longer compare equal to kNA.
    if (raw == kNA)
        return kNA;
    if (field.planned)
        return field.scale == 1000 ? roundedWithin(raw * 1000, 3, 99999000) : raw;
    if (field.scale == 1)
        return roundedWithin(raw, 0, 5000);
    if (field.scale == 1000)
        return roundedWithin(raw * 1000, 3, 99999000);
    // For example, 1.25 h becomes 4500 s; the limit 359999 is one second short of 100 hours.
    if (field.scale == 3600)
        return roundedWithin(raw * 3600, 0, 359999);
    return roundedWithin(raw / 1000, -1, 3000);
}

// The service's own calculated value that an override equals when the service has none.
double originalFor(NumericField const& field, VXWorkoutDocument const* workout)
{
    if (field.scale == 1)
        return workout->qlOriginalTss();
    if (field.scale == 1000)
        return workout->qlOriginalWork();
    if (field.scale == 3600)
        return workout->qlOriginalDuration();
    return workout->qlOriginalDistance();
}

// The service's value of the field in the shadow's unit; an override counts only when the
// service holds one of its own rather than its calculated value.
double serviceValue(NumericField const& field, json::Object const& remote, VXWorkoutDocument const* workout)
{
    double const value = shadowForm(field, number(remote, field.key));
    if (field.planned || value == kNA)
        return value;
    if (isTss(field)) {
        // A TSS counts as an override only with an integer tssSource of 0; a missing source or
        // another number makes it kNA, as if the service had no override.
        if (!isInteger(remote, "tssSource") || remote["tssSource"].ToInt() != 0)
            return kNA;
    }
    double const original = originalFor(field, workout);
    // With a calculated duration of 3600 s, a totalTime of 1.0 h converts to 3600 and is therefore
    // no override. Without this test the calculated value would be stored locally as if someone
    // had entered it.
    if (almostEqual(value, original))
        return kNA;
    // A distance of 0 with nothing calculated to compare it with is read as no distance, not as an
    // override to zero.
    if (field.scale == 0.001 && original == kNA && almostEqual(value, 0))
        return kNA;
    return value;
}

// The service value as a local value (planned values are converted here, overrides already are).
double localForm(NumericField const& field, double service)
{
    // Planned work passes through to the last line because shadowForm has already turned it into
    // joules; only distance and duration still need converting, such as 10500 m to 10.5 km or 1.25
    // h to 4500 s.
    if (service == kNA || !field.planned)
        return service;
    if (field.scale == 0.001)
        return roundToDouble(service / 1000, -3);
    if (field.scale == 3600)
        return roundToDouble(service * 3600, 0);
    return roundToDouble(service, 0);
}

bool differs(NumericField const& field, double local, double service)
{
    // When just one side has a value they differ, and when neither has one they agree; past this
    // point both are real numbers.
    if (local == kNA || service == kNA)
        return (local == kNA) != (service == kNA);
    if (field.compare == Compare::WholeNumbers) {
        // The planned duration is still in hours here, so 1.5 must become 5400 before it can be
        // compared with local seconds.
        double const other = field.planned && field.scale == 3600 ? service * 3600 : service;
        return roundToInt(local) != roundToInt(other);
    }
    if (field.planned)
        return !almostEqual(roundToDouble(local, -3), roundToDouble(service / 1000, -3));
    // An exponent of -1 occurs only in the override distance row, whose service value was already
    // rounded that way by shadowForm. Rounding the local side too keeps 42.195 km from differing
    // from 42.2 km on every pass.
    if (field.roundLocal == -1)
        return !almostEqual(roundToDouble(local, -1), service);
    return !almostEqual(local, service);
}

// What the log line prints for the local value.
double loggedLocal(NumericField const& field, double local)
{
    if (local == kNA)
        return local;
    if (field.planned)
        return field.scale == 3600 ? local : roundToDouble(local, field.roundLocal);
    if (isTss(field))
        return roundToDouble(local, 0);
    return field.scale == 1000 ? local / 1000 : local;
}

// A local value in the service's unit.
double serviceForm(NumericField const& field, double local)
{
    // Multiplies instead of dividing by the scale, because 0.001 has no exact binary form while
    // 1000 does. The caller must keep kNA out, as it would be scaled like a number.
    if (field.scale == 0.001)
        return local * 1000;
    return field.scale == 1 ? local : local / field.scale;
}

} // namespace

void VXQuenlorThread::mergeWorkoutCode(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    std::string service = text(*pass.remote, "code");
    // "Custom" on the service corresponds to an empty local code, so a missing or empty service
    // code is treated as "Custom" as well.
    if (service.empty())
        service = "Custom";
    std::string const local = workout->workoutCode();
    if ((local.empty() && service == "Custom") || (!local.empty() && service != "Custom" && local == service))
        return;
    VXPlatform* app = theVXPlatform();
    std::string const when = workout->dateTime().displayDateTime();
    // The isText test keeps a reply without a code from passing as a change to "Custom" and
    // clearing the local code. When both sides have changed, the service wins, as this branch
    // comes first.
    if (downloadAllowed && isText(*pass.remote, "code") && service != workout->qlWorkoutCode()) {
        // The shadow keeps the word "Custom" although the local code is stored empty, because the
        // next pass compares the shadow with the service's wording.
        workout->setQlWorkoutCode(service);
        workout->setWorkoutCode(service == "Custom" ? std::string() : service);
        pass.localChange = true;
        app->log("[SYNC]                Set ZYL4 code for %s to %s", when.c_str(),
                 forLog(workout->workoutCode()).c_str());
    } else if (uploadAllowed && !pass.blank) {
        pass.upload()["code"] = local.empty() ? std::string("Custom") : local;
        app->log("[SYNC]                Set QUENLOR code for %s to %s", when.c_str(), forLog(local).c_str());
    } else {
        app->log("[SYNC]                Skip ZYL4 code for %s to %s", when.c_str(), forLog(local).c_str());
    }
}

void VXQuenlorThread::mergePlannedAndOverrides(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    VXPlatform* app = theVXPlatform();
    for (NumericField const& field : kFields) {
        double const service = serviceValue(field, *pass.remote, workout);
        double const local = (workout->*field.local)();
        if (!differs(field, local, service))
            continue;
        std::string const when = workout->dateTime().displayDateTime();
        // A service value equal to its shadow means the difference came from the local side, so it
        // falls through to the upload. With a shadow of 1.0 h, a service value of 1.5 h and 3600 s
        // locally, the service has moved: local becomes 5400 and the shadow 1.5. An override the
        // service has dropped arrives as kNA and clears the local one.
        if (downloadAllowed && isNumber(*pass.remote, field.key) &&
            !almostEqual(service, (workout->*field.shadow)())) {
            (workout->*field.setLocal)(localForm(field, service));
            (workout->*field.setShadow)(service);
            pass.localChange = true;
            app->log(field.taken, when.c_str(), loggedLocal(field, (workout->*field.local)()));
        } else if (uploadAllowed && !pass.blank) {
            json::Object& body = pass.upload();
            // A planned value removed locally is sent as 0, whereas a removed override writes
            // nothing under its key.
            if (local != kNA)
                body[field.key] = serviceForm(field, local);
            else if (field.planned)
                body[field.key] = 0;
            double logged = loggedLocal(field, local);
            // For these overrides the log shows the number found in the body, not the local value:
            // work in kJ, duration in hours, and distance brought back from metres to km.
            if (!field.planned && field.scale != 1) {
                double const sent = anyNumber(body, field.key);
                logged = sent == kNA ? sent : field.scale == 0.001 ? sent / 1000 : sent;
            }
            app->log(field.uploaded, when.c_str(), logged);
        } else {
            app->log(field.skipped, when.c_str(), loggedLocal(field, local));
        }
    }
}
