/*
 * Creates new athletes as children of the home document and opens athlete files for the tests.
 * Opening looks for a document that is already open first and loads the file only when there is
 * none, so one path does not get two documents.
 */
#include "HomeTestSupport.h"

VXAthleteDocument* TestHome::newAthlete()
{
    if (_refuseNewAthlete)
        return nullptr;
    auto* athlete = new FileAthlete;
    addChildDocument(athlete);
    athlete->incrementReference();
    incrementReference();
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->openDocument(athlete);
    return athlete;
}

VXDocumentBase* HomeTestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    if (VXDocumentBase* open = unsafeFindOpenDocument(path))
        return reopenDocument(open);
    VXHomeDocument* home = homeDocument();
    if (!home)
        return nullptr;
    auto* athlete = loadFileDocument<FileAthlete>(path, "zyl4athlete", error);
    if (!athlete)
        return nullptr;
    // Counted only after a successful load: reopening and failed loads leave the number as it was.
    ++opens;
    openChildDocument(home, athlete);
    return athlete;
}

VXDocumentBase* HomeTestApp::unsafeFindOpenDocument(std::string const& path) const
{
    auto const extra = extraOpen.find(path);
    if (extra != extraOpen.end())
        return extra->second;
    VXHomeDocument* home = homeDocument();
    return home ? home->findChildDocument(path) : nullptr;
}
