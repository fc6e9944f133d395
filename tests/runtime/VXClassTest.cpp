/*
 * Exercises the registry that lets VXClass build objects by name, then the base behaviour of
 * VXObject. Namespace-scope VXClass objects register during static initialisation, so the tests
 * can look them up without a set-up call. The registry is one static map shared by the program,
 * which makes the order of emptying and restoring it matter.
 */
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Fruit : public VXObject {
public:
    using VXObject::VXObject;
    static VXObject* createObject() { return new Fruit("first"); }
    static VXObject* createOther() { return new Fruit("second"); }
};

class Stone : public VXObject {
public:
    using VXObject::VXObject;
};

// Objects in one file are initialised in order of declaration, so this factory is registered
// before its rival below. The tags first and second show which one ran.
VXClass classFruit("TestFruit", &Fruit::createObject);
VXClass classFruitAgain("TestFruit", &Fruit::createOther);
VXClass classNoFactory("TestNoFactory", nullptr);

TEST(VXClass, FirstRegistrationWinsAndNamesAreExact)
{
    std::unique_ptr<VXObject> made(VXClass::createObject("TestFruit"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag(), "first");
    EXPECT_NE(dynamic_cast<Fruit*>(made.get()), nullptr);

    for (char const* name : {"testfruit", "TESTFRUIT", "", "Unregistered", "TestNoFactory"})
        EXPECT_EQ(VXClass::createObject(name), nullptr) << name;
}

TEST(VXClass, DeallocEmptiesTheRegistryAndALaterRegistrationStartsAfresh)
{
    // The registry of the whole test program is put back afterwards, even when an assertion
    // ends the test early, so that repeated and shuffled runs see it whole.
    ASSERT_NE(VXClass::_mapClasses, nullptr);
    // saved is copied before classLate registers, so no pointer to that local object is put back.
    // The destructor calls dealloc() first because the test leaves a new map behind, whose pointer
    // the assignment would overwrite.
    struct Restore {
        std::map<std::string, VXClass*> saved = *VXClass::_mapClasses;
        ~Restore()
        {
            VXClass::dealloc();
            VXClass::_mapClasses = new std::map<std::string, VXClass*>(saved);
        }
    } restore;

    VXClass::dealloc();
    EXPECT_EQ(VXClass::_mapClasses, nullptr);
    EXPECT_EQ(VXClass::createObject("TestFruit"), nullptr);

    VXClass classLate("TestLate", &Fruit::createOther);
    ASSERT_NE(VXClass::_mapClasses, nullptr);
    EXPECT_EQ(VXClass::_mapClasses->size(), 1u);
    EXPECT_EQ(VXClass::createObject("TestFruit"), nullptr);
    std::unique_ptr<VXObject> late(VXClass::createObject("TestLate"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->tag(), "second");
}

TEST(VXObject, RootStoresNothingAndAcceptsAnyArchive)
{
    Fruit fruit("tagged");
    VXEncoder encoder(1);
    fruit.encode(&encoder);
    EXPECT_EQ(encoder.size(), 0u);

    // Two well-formed fields: 0x10 is id 2 with wire type 0 and value 7, 0x1B is id 3 with wire
    // type 3 and two bytes of text.
    unsigned char bytes[] = {0x10, 0x07, 0x1B, 0x02, 'h', 'i'};
    EXPECT_TRUE(fruit.decode(VXStructValue(bytes, sizeof bytes)));
    EXPECT_TRUE(fruit.decode(VXStructValue(bytes, 0)));
    EXPECT_EQ(fruit.tag(), "tagged");
}

TEST(VXObject, EqualityNeedsSameClassAndTag)
{
    Fruit a("x"), b("x"), c("y");
    Stone s("x");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == s);
    EXPECT_TRUE(a != s);
    Fruit copy(a);
    EXPECT_EQ(copy.tag(), "x");
    Fruit& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.tag(), "x");
}

TEST(VXObject, TypeNameWithoutApplicationIsUnknown)
{
    Fruit a("x");
    EXPECT_EQ(a.typeName(), "<unknown>");
}

} // namespace
