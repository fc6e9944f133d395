/*
 * Records the requested resource name and succeeds only when the application finds a path for it.
 */
#include "FakeImagePeer.h"

#include "app/VXApp.h"

bool FakeImagePeer::setImageUsingResource(std::string const& name, unsigned int, unsigned int)
{
    resource = name;
    VXApp* app = theVXApp();
    return app && !app->resourcePath(name).empty();
}

