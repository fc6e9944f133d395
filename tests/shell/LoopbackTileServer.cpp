// The web tests' loopback server, built into this program too: a tile download runs against it.
#include "../web/LoopbackServer.cpp"
