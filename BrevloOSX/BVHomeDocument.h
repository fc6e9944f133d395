#pragma once

#include "BVPlatformDocument.h"
#include "DocumentBase.h"

#include "home/VXHomeDocument.h"

// The platform document of a data store's home file ("ZYL4.zyl4home").
class HomeDocument : public DocumentBase {
public:
    static std::string documentType() { return "com.harrowfen.zyl4home"; }
    std::string preferredDocumentType() const override { return documentType(); }
    std::string title() const override;

protected:
    VXDocumentBase* makeCoreDocument() override;
};

class BVHomeDocument : public BVPlatformDocument<VXHomeDocument> {
public:
    using BVPlatformDocument::BVPlatformDocument;

    // A new, empty athlete document under this home, holding one reference on it.
    VXAthleteDocument* newAthlete() override;
    using VXHomeDocument::newAthlete;
    // Copies the "Default Library" resource folder into an empty chart library.
    void installDefaultLibrary() override;

protected:
    std::string wrongTypeText() const override { return "Attempt to save to file type other than .zyl4home"; }
};
