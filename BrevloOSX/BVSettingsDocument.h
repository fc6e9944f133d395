#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "home/VXSettingsDocument.h"

// The platform document of the user's settings (".zyl4settings" in the configuration folder).
class SettingsDocument : public DocumentBase {
public:
    static std::string documentType() { return "com.harrowfen.zyl4settings"; }
    std::string preferredDocumentType() const override { return documentType(); }
    // Empty: the window title shows the application name alone.
    std::string title() const override { return std::string(); }

protected:
    VXDocumentBase* makeCoreDocument() override;
    bool logsFailedWrites() const override { return true; }
};

class BVSettingsDocument : public BVPlatformDocument<VXSettingsDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

    bool isInDataStore(std::string const& path) const override;
    // Saved wherever its file lies; on the main thread the answer is true at once and the
    // document counts as saved, and a write that fails marks it modified again so that a later
    // save or the shut-down writes the changes.
    bool saveDocument(std::string& error) override;

protected:
    std::string wrongTypeText() const override { return std::string(); }
};
