// What the library's window code shares between its units.
#pragma once

#include <memory>

#include "forms/Forms.h"

class TData;

// Makes sure the process has a Qt application, the library's message boxes and the translated
// standard captions; the first call that needs a window runs it. False without an application.
bool EnsureApplication();

// The fitting results window (Fitting.cpp).
void CloseFitWindow();
bool FitWindowVisible();
void EnableFitWindows(bool enabled);
// Creates the window, wired to the event handler, fits the sample that it takes over and shows
// the results modally.
void ShowFitResults(std::unique_ptr<TData> sample);
