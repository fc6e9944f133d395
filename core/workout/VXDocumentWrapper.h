#pragma once

#include "runtime/VXObject.h"

class VXDocumentBase;

// The extra object of an update message about one document; the delivery deletes the wrapper,
// never the document.
class VXDocumentWrapper : public VXObject {
public:
    explicit VXDocumentWrapper(VXDocumentBase const* document);
    ~VXDocumentWrapper() override;

    VXDocumentBase const* doc() const { return _document; }

private:
    VXDocumentBase const* _document;
};
