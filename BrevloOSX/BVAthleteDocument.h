#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "athlete/VXAthleteDocument.h"

// The platform document of an athlete (".zyl4athlete" in the athlete's folder).
class AthleteDocument : public DocumentBase {
public:
    static std::string documentType() { return "com.harrowfen.zyl4athlete"; }
    std::string preferredDocumentType() const override { return documentType(); }
    std::string title() const override;

protected:
    VXDocumentBase* makeCoreDocument() override;
};

class BVAthleteDocument : public BVPlatformDocument<VXAthleteDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

    // A new chart or cache under this athlete: the child's count is 1 and it holds one reference
    // on the athlete.
    VXChartDocument* newChartDocument() override;
    VXExprCacheDocument* newExprCacheDocument() override;
    // A new workout under this athlete, which is marked modified; no reference is taken on either
    // (the core's addWorkout opens the saved workout again by path, which takes them).
    VXWorkoutDocument* newWorkoutDocument() override;

protected:
    std::string wrongTypeText() const override { return "Attempt to save to file type other than .zyl4athlete"; }

private:
    // A new untitled document of the type as a child of this athlete; null on failure.
    VXDocumentBase* newChild(char const* lockName, std::string const& type);
};
