/*
 * Both hooks do no work; the start hook returns 0.
 */
#include "soap/SocketLayer.h"

int initSocketLayer()
{
    return 0;
}

void closeSocketLayer() {}
