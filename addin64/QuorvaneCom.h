// The outside automation server as the 64-bit add-in sees it: the class, the interface IQuorvane
// called by its place in the table of functions, and the event dispinterface IQuorvaneEvents.
#pragma once

#include "platform/com/Com.h"
#include "platform/com/SafeArray.h"

inline constexpr CLSID CLSID_Quorvane{0x935B8924, 0xBC5D, 0x4A66, {0xAF, 0x77, 0xFF, 0x7C, 0xBE, 0x16, 0x6C, 0xC9}};
inline constexpr IID IID_IQuorvane{0x8445B636, 0x25CC, 0x48CA, {0x9F, 0x34, 0x55, 0x7E, 0x43, 0xA9, 0x0A, 0xE7}};
inline constexpr IID IID_IQuorvaneEvents{0xAC1B1C45, 0x3B6C, 0x421D, {0xB9, 0xBA, 0xE4, 0x96, 0x5B, 0xE9, 0x06, 0xB1}};

// Texts are BSTRs of the add-in's 8-bit texts (BstrFromText, TextFromBstr); texts and arrays that
// the server hands out belong to the caller. Arrays of numbers are one-dimensional VT_R8
// SAFEARRAYs with lower bound 0, made and destroyed by the caller. The server's answer is
// ignored except where a comment says otherwise. The Reserved entries hold their places in the
// table; the add-in never calls them.
struct IQuorvane : IDispatch {
    virtual HRESULT CmdHelpAbout() = 0;                                              // 7
    virtual HRESULT Initialize() = 0;                                                // 8
    // The last call, when the add-in is unloaded.
    virtual HRESULT Finalize() = 0;                                                  // 9
    // The spreadsheet's main window, parent of the server's windows.
    virtual HRESULT SetAppHandle(int window) = 0;                                    // 10
    // weights is null without weights (weight kind 0).
    virtual HRESULT CmdFit(int weightKind, int dataLayout, SAFEARRAY* sample, SAFEARRAY* weights) = 0;  // 11
    virtual HRESULT CmdAssist() = 0;                                                 // 12
    virtual HRESULT Reserved13() = 0;                                                // 13
    virtual HRESULT Reserved14() = 0;                                                // 14
    virtual HRESULT SetDecimalSeparator(char separator) = 0;                         // 15
    virtual HRESULT Reserved16() = 0;                                                // 16
    virtual HRESULT Reserved17() = 0;                                                // 17
    virtual HRESULT Reserved18() = 0;                                                // 18
    virtual HRESULT Reserved19() = 0;                                                // 19
    virtual HRESULT CmdRand() = 0;                                                   // 20
    virtual HRESULT CmdOptionsFitting() = 0;                                         // 21
    virtual HRESULT CmdOptionsGeneral() = 0;                                         // 22
    virtual HRESULT CmdHelpContents() = 0;                                           // 23
    virtual HRESULT CmdHelpSupport() = 0;                                            // 24
    virtual HRESULT CmdHelpVisitSite() = 0;                                          // 25
    virtual HRESULT Reserved26() = 0;                                                // 26
    // A language text; *text is left null when there is none.
    virtual HRESULT get_LangStr(BSTR section, BSTR key, BSTR* text) = 0;             // 27
    virtual HRESULT SetHelpFName(BSTR path) = 0;                                     // 28
    virtual HRESULT MessageInfo(BSTR text, int flags) = 0;                           // 29
    // Fits the named distribution to sample; *answer is the fitted distribution's text or the
    // reason it failed.
    virtual HRESULT DistFit(BSTR name, SAFEARRAY* sample, BSTR options, BSTR* answer) = 0;  // 30
    // One function or statistic (a TStatCode) of a distribution text at x; 0 (S_OK) answers
    // success, and only then is *result the value.
    virtual HRESULT DistFunc(int code, BSTR distribution, double x, double* result) = 0;  // 31
    // The worksheet function of a family (index 0 to 56, or -1 for the generic set) and code:
    // name, argument count, one-dimensional VT_BSTR arrays of the argument names and help
    // texts, description and help context. 0 (S_OK) and both arrays present: the function
    // exists.
    virtual HRESULT GetDistFuncInfo(int index, int code, BSTR* name, int* argCount, SAFEARRAY** argNames,
                                    SAFEARRAY** argHelps, BSTR* description, int* helpContext) = 0;  // 32
};

// IQuorvaneEvents is a dispinterface: the server calls a sink's Invoke with these identifiers and
// the arguments below, in declared order. Answers go back through VT_BYREF | VT_I4 arguments.
struct IQuorvaneEvents : IDispatch {};

enum TQuorvaneEventId : DISPID {
    // out int: the active sheet can take data; out int: the sheet's row limit.
    QuorvaneOnGetRandomDataInfo = 1,
    // int destination (1 the current position, 2 a new worksheet); VT_ARRAY | VT_R8 values.
    QuorvaneOnSetRandomData = 2,
    // VT_BOOL enabled: false while a server window wants the spreadsheet's input off.
    QuorvaneOnSetEnabled = 3,
    // Two texts (BSTR): caption and message of a long task.
    QuorvaneOnProgressInit = 5,
    // int percentage done.
    QuorvaneOnProgressUpdate = 7,
    // out int: 1 when the user asked to stop.
    QuorvaneOnProgressCanceled = 8,
};
