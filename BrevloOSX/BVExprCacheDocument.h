/*
 * Pairs a platform document for the expression cache with the core document it creates, which
 * receives the platform document in its constructor.
 */
#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "evaluators/VXExprCacheDocument.h"

// The platform document of an athlete's cache of expression results (".zyl4cache").
class ExprCacheDocument : public DocumentBase {
public:
    // Static, so the type can be asked for without a document; preferredDocumentType returns the
    // same string and the two cannot drift apart.
    static std::string documentType() { return "com.harrowfen.zyl4cache"; }
    std::string preferredDocumentType() const override { return documentType(); }
    std::string title() const override;

protected:
    VXDocumentBase* makeCoreDocument() override;
    std::string loaderExtension(std::string const& type) const override;
    bool reusesCoreDocumentOnRead() const override { return true; }
    bool logsFailedWrites() const override { return true; }
};

class BVExprCacheDocument : public BVPlatformDocument<VXExprCacheDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

protected:
    std::string wrongTypeText() const override { return "Attempt to save to file type other than .zyl4cache"; }
};
