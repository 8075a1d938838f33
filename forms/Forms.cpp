/*
 * Defines the shared form pointers; each stays null until a window deliverable creates that form.
 */
#include "forms/Forms.h"

TfFitOpt* fFitOpt = nullptr;
TfGraphOpt* fGraphOpt = nullptr;
TfDistDetails* fDistDetails = nullptr;
TfRand* fRand = nullptr;
TfDistGal* fDistGal = nullptr;
TfDistProp* fDistProp = nullptr;
TfGeneralOpt* fGeneralOpt = nullptr;
TfDistView* fDistView = nullptr;
