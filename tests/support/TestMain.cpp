#include "drawing/VXTileThread.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Every test starts in the C locale; tests that need another one switch explicitly.
    std::setlocale(LC_ALL, "C");
    // No test reaches a real tile server: a port of this machine that nothing answers on.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
