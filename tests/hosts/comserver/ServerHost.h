// A client of the stand-in outside server: registers a server library in an in-memory class
// registry, creates IQuorvane through the activation service and listens to its events.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin64/QuorvaneCom.h"
#include "platform/com/ConnectionPoint.h"
#include "services/SettingsStore.h"

// An event sink that keeps each event's identifier and its arguments in declared order (texts and
// arrays copied); the n-th integer passed by reference in an event receives Answers[n].
class TRecordingSink final : public IDispatch {
public:
    ~TRecordingSink();
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override { return --Refs; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    struct TEvent {
        DISPID Id;
        std::vector<VARIANT> Args;
    };
    std::vector<TEvent> Events;
    std::vector<std::int32_t> Answers;
    ULONG Refs = 1;
};

class TServerHostTest : public ::testing::Test {
protected:
    // Registers the server library at path; Server stays null when creation fails.
    void Start(const char* path);
    void TearDown() override;
    // Advises sink at the server's connection point; the cookie, 0 on failure.
    DWORD Advise(IUnknown* sink);

    TMemorySettingsStore Store;
    // Outlives the server, which lets its sinks go when it is released.
    TRecordingSink Sink;
    IQuorvane* Server = nullptr;
};

// A one-dimensional VT_R8 array of the values, lower bound 0.
SAFEARRAY* Doubles(const std::vector<double>& values);
std::vector<std::string> Texts(SAFEARRAY* array);
std::vector<double> Values(SAFEARRAY* array);
