#include "runtime/VXClass.h"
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
