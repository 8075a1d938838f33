// The texts with which a host registers one worksheet function of the engine: per family
// ("WeibullCdf") or generic ("DistCdf", "DistFit").
#pragma once

#include <string>
#include <vector>

class TDistBase;

struct TDistFuncInfo {
    std::string Name;
    int ArgCount = 0;
    std::vector<std::string> ArgNames;
    std::vector<std::string> ArgHelps;
    std::string Description;
    int HelpId = 0;
    // How far the texts were made before a refusal: the host receives exactly these.
    bool HasName = false;
    bool HasArgs = false;
    bool HasDescription = false;
};

// Fills info for the family of catalogue id distIndex + 1 (any other index: the generic
// function) and the function code, in the current language; 0, or -1 when the code is not
// offered, with the fields made so far marked.
int BuildDistFuncInfo(int distIndex, int code, TDistFuncInfo& info);

