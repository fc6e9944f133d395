#include "MainWindowTestSupport.h"
#include "TestFiles.h"

#include "home/VXHomeDocument.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"

namespace {

// The sync stamps its attempt in the home document on its worker and leaves the mark and the
// save to the window, on the main thread, once its completion arrives.
TEST_F(MainWindowTest, ASyncsCompletionMarksAndSavesTheHome)
{
    VXHomeDocument* home = app.home();
    ASSERT_NE(home, nullptr);
    std::string error;
    ASSERT_TRUE(home->saveDocument(error)) << error;
    std::string const before = readFileBytes(home->absolutePath());
    home->setLastSyncAttempt(VXDateTime::currentDateTime());
    home->setDocumentModified(false);
    VXDateTime const stamped = home->lastSyncAttempt();

    // Another sender's completion is not the sync's.
    root->action("importer", mCOMPLETED, "");
    EXPECT_EQ(readFileBytes(home->absolutePath()), before);

    root->action("quenlor", mCOMPLETED, "");
    EXPECT_NE(readFileBytes(home->absolutePath()), before) << "the stamp is saved";
    EXPECT_TRUE(home->lastSyncAttempt() == stamped);
}

} // namespace
