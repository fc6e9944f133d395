#pragma once

#include <string>

class VXWorkoutDocument;

// Base of the document exporters; they are made and destroyed as values of their own class.
class VXDocumentExporter {
public:
    virtual void loadDocument(VXWorkoutDocument* workout) = 0;
    // The document's text; empty when a step of the export failed.
    virtual std::string exportDoc() = 0;

protected:
    ~VXDocumentExporter() = default;
};
