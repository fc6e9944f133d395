/*
 * Makes core chart documents in two ways: over their platform document, or detached, through a
 * factory registered under the class name.
 */
#include "BVChartDocument.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makeDetachedChart()
{
    return new BVChartDocument();
}

VXClass const registration("BVChartDocument", &makeDetachedChart);

} // namespace

std::string ChartDocument::title() const
{
    return _vxdoc ? _vxdoc->documentTitle() : std::string();
}

VXDocumentBase* ChartDocument::makeCoreDocument()
{
    return new BVChartDocument(this);
}
