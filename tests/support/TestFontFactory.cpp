#include "TestFontFactory.h"

VXClass TestFontFactory::classTestFontFactory("BVFontFactory", &TestFontFactory::createObject);
