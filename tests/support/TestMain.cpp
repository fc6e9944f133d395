#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Every test starts in the C locale; tests that need another one switch explicitly.
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
