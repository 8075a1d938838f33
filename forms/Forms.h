// The forms that every window deliverable creates at its start, each in its own order, and frees
// at its end; null while they do not exist.
#pragma once

class TfDistDetails;
class TfDistGal;
class TfDistProp;
class TfDistView;
class TfFitOpt;
class TfGeneralOpt;
class TfGraphOpt;
class TfRand;

extern TfFitOpt* fFitOpt;
extern TfGraphOpt* fGraphOpt;
extern TfDistDetails* fDistDetails;
extern TfRand* fRand;
extern TfDistGal* fDistGal;
extern TfDistProp* fDistProp;
extern TfGeneralOpt* fGeneralOpt;
extern TfDistView* fDistView;
