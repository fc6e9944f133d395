#pragma once

// Start and stop hooks of the platform's socket library; this platform needs neither.
int initSocketLayer();
void closeSocketLayer();
