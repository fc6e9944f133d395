/*
 * Makes the core document behind an athlete's platform document and hands out untitled child
 * documents. Charts and expression caches share one helper, while workouts take a path of their
 * own. Both paths hold the application's document mutex while they make the platform document,
 * register it with the document controller and link its core document under the athlete.
 */
#include "BVAthleteDocument.h"

#include "BVApp.h"
#include "BVChartDocument.h"
#include "BVDocumentController.h"
#include "BVExprCacheDocument.h"
#include "BVWorkoutDocument.h"

#include "runtime/VXLock.h"

std::string AthleteDocument::title() const
{
    return _vxdoc ? _vxdoc->documentTitle() : std::string();
}

VXDocumentBase* AthleteDocument::makeCoreDocument()
{
    return new BVAthleteDocument(this);
}

VXDocumentBase* BVAthleteDocument::newChild(char const* lockName, std::string const& type)
{
    BVApp* app = theApp();
    VXLock lock(lockName, app->documentMutex());
    std::string error;
    DocumentBase* document = app->documentController().makeUntitledDocumentOfType(type, error);
    if (!document)
        return nullptr;
    app->documentController().addDocument(document);
    VXDocumentBase* child = document->vxdoc();
    if (!child)
        return nullptr;
    addChildDocument(child);
    child->incrementReference();
    // The path is the athlete's own: opening it again takes the reference that the child holds on
    // the athlete.
    app->unsafeOpenDocument(absolutePath(), error);
    return child;
}

VXChartDocument* BVAthleteDocument::newChartDocument()
{
    // The cast passes on the helper's null, and also gives null for a core document of another
    // class.
    return dynamic_cast<VXChartDocument*>(newChild("newChartDocument", ChartDocument::documentType()));
}

VXExprCacheDocument* BVAthleteDocument::newExprCacheDocument()
{
    return dynamic_cast<VXExprCacheDocument*>(newChild("newExprCacheDocument", ExprCacheDocument::documentType()));
}

VXWorkoutDocument* BVAthleteDocument::newWorkoutDocument()
{
    BVApp* app = theApp();
    VXLock lock("newWorkoutDocument", app->documentMutex());
    std::string error;
    DocumentBase* document =
        app->documentController().makeUntitledDocumentOfType(WorkoutDocument::documentType(), error);
    if (!document)
        return nullptr;
    app->documentController().addDocument(document);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document->vxdoc());
    // Without a core workout nothing is linked, the athlete stays unmodified and the caller gets
    // null.
    if (workout) {
        addChildDocument(workout);
        setDocumentModified(true);
        workout->setAthleteFirstName(firstName());
        workout->setAthleteLastName(lastName());
    }
    return workout;
}
