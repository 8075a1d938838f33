// The bridge from an add-in to its host's application object, through which the add-in makes the
// host run one of its commands by name or switches the host's alerts.
#pragma once

#include <cstdint>

// The host's application object, found through the host's callback for the main window (or the
// host's own choice for a null window). True when it is available.
bool excelOleInit(std::intptr_t window);
void excelOleUninit();
// Runs a macro or command by name; 1 when nothing was called, else the call's result code.
int excelOleRunXllCommand(const char* name);
// Switches the host's alerts on (nonzero) or off; 1 when nothing was called.
int excelOleSetApplicationDisplayAlerts(int on);
