#pragma once

// Every fake native peer of the test host (see FakePeer.h).

#include "FakePeer.h"
#include "FakeSliderPeer.h"
#include "FakeColorPickerPeer.h"
#include "FakeImagePeer.h"
#include "FakeConsolePeer.h"
#include "FakeWebPeer.h"
#include "FakeProgressPeer.h"
#include "FakeButtonPeer.h"
#include "FakeTextEditPeer.h"
#include "FakeGridPeer.h"
#include "FakeMenubarPeer.h"
#include "FakeInputPeers.h"
#include "FakeDialogPeers.h"
