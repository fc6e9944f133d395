#include "workout/VXWorkoutDocument.h"

#include "import/VXZRMExporter.h"
#include "runtime/VXWriter.h"

bool VXWorkoutDocument::writeDocumentAsZRM(VXWriter* writer)
{
    VXZRMExporter exporter;
    exporter.loadDocument(this);
    std::string const text = exporter.exportDoc();
    // An empty text is a failed export, never a written file.
    if (text.empty() || !writer)
        return false;
    return writer->writeBytes(text);
}
