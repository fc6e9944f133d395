#include "BVImportFilesThread.h"
#include "ShellTestApp.h"

#include "runtime/VXClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ImportFilesThread, TheShellRegistersItsImportThreadForTheApplication)
{
    std::unique_ptr<VXObject> object(VXClass::createObject("BVImportFilesThread"));
    auto* thread = dynamic_cast<VXImportFilesThread*>(object.get());
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(dynamic_cast<BVImportFilesThread*>(thread), nullptr);
    EXPECT_EQ(thread->tag(), "importfiles");
}

TEST(ImportFilesThread, ARunWithoutADataStoreOnlyEnds)
{
    // Not started by the application: no home document is open, so the run ends at once.
    BVImportFilesThread thread;
    thread.run();
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.importDirectory().empty());
}

} // namespace
