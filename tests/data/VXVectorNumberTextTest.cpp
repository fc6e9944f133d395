#include "data/VXVector.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Switches the whole locale for one test and restores C afterwards.
class Locale {
public:
    explicit Locale(char const* name) : active(std::setlocale(LC_ALL, name) != nullptr) {}
    ~Locale() { std::setlocale(LC_ALL, "C"); }
    bool const active;
};

// Numbers kept as text, and the text form of numbers, are machine-read: a '.' in every locale.
TEST(VectorNumberText, SameInEveryLocale)
{
    for (char const* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}) {
        Locale locale(name);
        if (!locale.active) {
            ADD_FAILURE() << "locale " << name << " is not installed";
            continue;
        }
        VXVector texts = VXVector::repV(2, std::string("a"));
        ASSERT_TRUE(texts.insert(1, 2, 1234.5));
        EXPECT_EQ(texts.stringValue(1), "1234.500000") << name;
        EXPECT_EQ(texts.stringValue(2), "1234.500000") << name;
        ASSERT_TRUE(texts.insert(0, 1, -0.25));
        EXPECT_EQ(texts.stringValue(0), "-0.250000") << name;

        VXVector doubles = VXVector::repV(1, 1.0);
        EXPECT_EQ(doubles.stringValue(0), "1.000000") << name;
        VXVector scaled(1, 1, VXVectorStorageBase::storageInteger, 100);
        scaled.set(0, 2.5);
        EXPECT_EQ(scaled.stringValue(0), "2.500000") << name;
    }
}

} // namespace
