#include "TestMutex.h"

VXClass TestMutex::classTestMutex("BVMutex", &TestMutex::createObject);
