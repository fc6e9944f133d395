#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "charts/VXChartDocument.h"

// The platform document of a stored chart description (".zyl4chart").
class ChartDocument : public DocumentBase {
public:
    static std::string documentType() { return "com.harrowfen.zyl4chart"; }
    std::string preferredDocumentType() const override { return documentType(); }
    std::string title() const override;

protected:
    VXDocumentBase* makeCoreDocument() override;
    bool reusesCoreDocumentOnRead() const override { return true; }
};

// The core chart over its platform document; made by class name without one for charts read
// from memory.
class BVChartDocument : public BVPlatformDocument<VXChartDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

protected:
    SaveHandOver handOver() const override { return SaveHandOver::Waits; }
    std::string wrongTypeText() const override { return "Attempt to save to file type other than .zyl4chart"; }
};
