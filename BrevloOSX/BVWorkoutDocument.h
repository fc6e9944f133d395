#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "workout/VXWorkoutDocument.h"

// The platform document of a workout: native ".zyl4" files, and device files of every format
// opened under the type of their own extension (which then cannot be saved in place).
class WorkoutDocument : public DocumentBase {
public:
    static std::string documentType() { return "com.harrowfen.zyl4"; }
    std::string preferredDocumentType() const override { return documentType(); }
    std::string title() const override;

protected:
    VXDocumentBase* makeCoreDocument() override;
    std::string loaderExtension(std::string const& type) const override;
    bool reusesCoreDocumentOnRead() const override { return true; }
    bool logsFailedWrites() const override { return true; }
    // Through the workout's own writer, which refuses a workout that did not load completely.
    bool writeToFile(std::string const& path, std::string& error) override;
};

// The core workout over its platform document; made by class name without one for workouts
// that only live in memory.
class BVWorkoutDocument : public BVPlatformDocument<VXWorkoutDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;

protected:
    SaveHandOver handOver() const override { return SaveHandOver::Waits; }
    std::string wrongTypeText() const override { return "Attempt to save to file type other than .zyl4"; }
};
