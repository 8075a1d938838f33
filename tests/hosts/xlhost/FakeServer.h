// A recording stand-in of the outside server for the 64-bit add-in's tests: it keeps every call
// it receives, answers from what the test sets, and raises events at the add-in's sink.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addin64/QuorvaneCom.h"

struct TFakeFunctionInfo {
    std::string Name;
    int Count = 0;
    std::vector<std::string> ArgNames;
    std::vector<std::string> ArgHelps;
    std::string Description;
    int HelpContext = 0;
    // Arrays left out of the answer, or an answer that is not S_OK.
    bool NoArrays = false;
    HRESULT Result = S_OK;
};

struct TFakeServerState {
    // Every operation received, with its arguments as text ("SetAppHandle 4242").
    std::vector<std::string> Calls;
    // The arrays of the last CmdFit and DistFit; HadWeights false for a null weights array.
    std::vector<double> FitSample;
    std::vector<double> FitWeights;
    bool HadWeights = false;
    std::string LastOptions;
    // Language texts by "section/key"; others are left null.
    std::map<std::string, std::string> Texts;
    // Functions by (index, code); missing ones answer E_FAIL.
    std::function<bool(int index, int code, TFakeFunctionInfo& info)> FunctionInfo;
    std::string DistFitAnswer = "Normal(1; 2)";
    HRESULT DistFitResult = S_OK;
    std::function<HRESULT(int code, const std::string& text, double x, double* result)> DistFunc;
    // Objects alive and connected sinks.
    int Objects = 0;
    // Raises an event at every connected sink; false when none is connected.
    std::function<bool(DISPID id, const std::vector<VARIANT>& args)> Fire;
    // Called inside CmdFit, as the server's windows would, before it returns.
    std::function<void()> DuringCommand;

    void Reset()
    {
        *this = TFakeServerState();
    }
};

extern "C" using TFakeServerStateProc = TFakeServerState* (*)();
inline constexpr const char* FakeServerStateName = "FakeServerState";
