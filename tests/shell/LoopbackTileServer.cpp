// The tests' loopback server, built into this program too: tile downloads and chart links run
// against it over plain HTTP, the fake online service over TLS.
#include "../support/WebLoopbackServer.cpp"
