// The program's forms, created once at start-up in a fixed order and freed at the end.
#pragma once

class TfDistDetails;
class TfDistGal;
class TfDistProp;
class TfDistView;
class TfFitOpt;
class TfGeneralOpt;
class TfGraphOpt;
class TfMain;
class TfRand;

extern TfFitOpt* fFitOpt;
extern TfGraphOpt* fGraphOpt;
extern TfDistDetails* fDistDetails;
extern TfRand* fRand;
extern TfDistGal* fDistGal;
extern TfDistProp* fDistProp;
extern TfGeneralOpt* fGeneralOpt;
extern TfDistView* fDistView;

// Creates the forms in the program's order (the main window first, fMain set) and wires them
// to the main window.
void CreateForms();
// Frees them in reverse order.
void DestroyForms();
