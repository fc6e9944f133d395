// The web tests' loopback server, built into this program too: the tile downloads run against it.
#include "../web/LoopbackServer.cpp"
