/*
 * Checks the shell's sync thread twice: as a bare object created by class name, and as a pass that
 * the application starts and the test waits out.
 */
#include "BVQuenlorThread.h"
#include "ShellTestApp.h"

#include "runtime/VXClass.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QuenlorThread, TheShellRegistersItsSyncThreadUnstarted)
{
    std::unique_ptr<VXObject> object(VXClass::createObject("BVQuenlorThread"));
    // Only borrowed: the unique_ptr above still owns the object.
    auto* thread = dynamic_cast<BVQuenlorThread*>(object.get());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->tag(), "quenlor");
    EXPECT_FALSE(thread->isFinished()) << "the application starts it once it is whole";
}

TEST(QuenlorThread, TheApplicationRunsAShellPassToItsEnd)
{
    auto* app = dynamic_cast<ShellTestApp*>(theApp());
    ASSERT_NE(app, nullptr);
    app->startQuenlorAPIThread();
    VXThread* const pass = app->quenlorThread();
    // Also stops the test when the slot is empty, before the pointer is used below.
    ASSERT_NE(dynamic_cast<BVQuenlorThread*>(pass), nullptr);
    pass->wait();
    EXPECT_TRUE(pass->isFinished());
    EXPECT_EQ(pass->result(), 0u);
    // Deliver what the pass posted (its progress and its end), as the event loop would.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace
