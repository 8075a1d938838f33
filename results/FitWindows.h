// The windows that a fit frame's commands open, handed to the frame by whoever creates it.
#pragma once

class TfDistGal;
class TfDistProp;
class TfDistView;
class TfGraphOpt;
class TfRand;

// A window left null leaves its command doing nothing.
struct TFitWindows {
    TfDistGal* Gallery = nullptr;
    TfDistProp* Properties = nullptr;
    TfRand* RandomNumbers = nullptr;
    TfDistView* Viewer = nullptr;
    TfGraphOpt* GraphOptions = nullptr;
};
