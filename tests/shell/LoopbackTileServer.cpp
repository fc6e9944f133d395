// The tests' loopback server, built into this program too (plain HTTP: the program has no
// OpenSSL of its own): tile downloads and chart links run against it.
#define ZYL4_LOOPBACK_PLAIN_ONLY
#include "../support/WebLoopbackServer.cpp"
