// Expression-result cache documents of the athlete: one file per expression in "Cache".
#include "athlete/VXAthleteDocument.h"

#include "evaluators/VXExprCacheDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXLock.h"

// Joins the athlete's folder, "Cache" and a file name derived from the expression. UnitsMetric is
// passed for every expression, so opening and creating arrive at the same path. Without a document
// host the path is empty.
std::string VXAthleteDocument::exprCachePath(std::string const& expression) const
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return std::string();
    return app->appendToPath(app->appendToPath(absoluteDirectory(), "Cache"),
                             VXExprCacheDocument::expressionToFilename(expression, UnitsMetric));
}

// Returns null when the file does not exist or holds another kind of document, which tells
// openOrCreateExprCache to make a new one.
VXExprCacheDocument* VXAthleteDocument::openExprCache(std::string const& expression)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return nullptr;
    std::string const path = exprCachePath(expression);
    VXFileAttributes attributes;
    if (!app->fileAttributes(path, attributes))
        return nullptr;
    std::string error;
    VXDocumentBase* opened = nullptr;
    {
        // unsafeOpenDocument runs under the host's document mutex. The inner block releases it
        // before the cache's own lock is taken below.
        VXLock lock("open " + path, app->documentMutex());
        opened = app->unsafeOpenDocument(path, error);
    }
    auto* cache = dynamic_cast<VXExprCacheDocument*>(opened);
    if (!cache) {
        if (opened)
            opened->safeCloseDocument();
        return nullptr;
    }
    // A hashed name may be shared by another expression: its results do not count here.
    if (VXExprCacheDocument::isHashedFilename(app->lastPathComponent(path))) {
        VXLock lock("evaluateSubexpression", cache);
        if (VXExprCacheDocument::normalizedExpression(cache->expression()) !=
            VXExprCacheDocument::normalizedExpression(expression)) {
            // The document is taken over for the new expression: old results go first, then
            // expression and version are set, so the caller gets an empty cache that matches its
            // request.
            cache->clearDocument();
            cache->setExpr(expression);
            cache->setCalculationVersion(currentCalculationVersion);
            cache->setDocumentModified(true);
        }
    }
    return cache;
}

// The cache is returned whether or not the folder or the file could be written; without a host it
// comes back with no expression set.
VXExprCacheDocument* VXAthleteDocument::newExprCache(std::string const& expression)
{
    VXDocumentHost* app = theDocumentHost();
    VXExprCacheDocument* cache = newExprCacheDocument();
    if (!app || !cache)
        return cache;
    cache->setExpr(expression);
    cache->setCalculationVersion(currentCalculationVersion);
    std::string error;
    app->createDirectory(app->appendToPath(absoluteDirectory(), "Cache"), error);
    cache->saveDocumentAs(exprCachePath(expression), error);
    return cache;
}

// The mutex spans both the look and the creation. Otherwise two threads asking for the same
// expression could both find no file and both create one.
VXExprCacheDocument* VXAthleteDocument::openOrCreateExprCache(std::string const& expression)
{
    std::lock_guard<std::mutex> guard(_exprCacheMutex);
    if (VXExprCacheDocument* cache = openExprCache(expression))
        return cache;
    return newExprCache(expression);
}
