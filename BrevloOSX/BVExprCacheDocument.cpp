/*
 * Ties the platform document to its core document; the title is empty while there is no core
 * document.
 */
#include "BVExprCacheDocument.h"

#include "BVConvert.h"

std::string ExprCacheDocument::title() const
{
    return _vxdoc ? _vxdoc->documentTitle() : std::string();
}

VXDocumentBase* ExprCacheDocument::makeCoreDocument()
{
    return new BVExprCacheDocument(this);
}

std::string ExprCacheDocument::loaderExtension(std::string const& type) const
{
    return extensionFromUTI(type);
}
