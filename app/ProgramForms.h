// The desktop program's forms, created once at start-up in the program's order and freed at the
// end.
#pragma once

#include "forms/Forms.h"

// Creates the forms in the program's order (the main window first, fMain set) and wires them
// to the main window.
void CreateForms();
// Frees them in reverse order.
void DestroyForms();
