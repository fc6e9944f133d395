#include "ShellTestApp.h"
#include "BrevloApplication.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings, logs and data go to Qt's test folders, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    static ShellTestApp app;
    BrevloApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int const result = RUN_ALL_TESTS();
    theApp()->joinWorkerThreads();
    return result;
}
