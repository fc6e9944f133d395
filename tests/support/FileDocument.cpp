#include "FileDocument.h"

#include "TestDocument.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"

bool writeDocumentFile(VXDocumentBase& document, std::string const& path, std::string& error)
{
    VXMemoryWriter writer(path);
    if (!document.writeDocument(&writer)) {
        error = "write failed";
        return false;
    }
    return stringToFile(path, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error);
}

void forgetClosedDocument(VXDocumentBase* document)
{
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->forgetDocument(document);
}
