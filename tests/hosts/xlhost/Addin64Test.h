// Tests of the 64-bit add-in: the stand-in host loads it, the class registry names the
// automation library and a recording outside server (or none), and the host's application
// object records the alerts.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/SettingsStore.h"
#include "tests/hosts/xlhost/FakeServer.h"
#include "tests/hosts/xlhost/HostApplication.h"
#include "tests/hosts/xlhost/XlHost.h"

// The recording server's state, shared with the library that the activation service loads.
TFakeServerState& FakeServer();
// The server's English texts that the tests use, and the list of worksheet functions of the
// automation library's families as the server names them.
void SetEnglishTexts(TFakeServerState& server);
bool ListedFunction(int index, int code, TFakeFunctionInfo& info);

bool IsValueError(const THostValue& value);
// Calls an export with n doubles directly, for exports that are not registered.
THostValue CallExport(TXlHost& host, const std::string& name, const std::vector<double>& args);

class TAddin64Test : public testing::Test {
protected:
    TMemorySettingsStore Store;

    void SetUp() override;
    void TearDown() override;
    // Registers the classes: the outside server when withServer, the automation library when
    // withLibrary.
    void RegisterClasses(bool withServer, bool withLibrary);
    // A fresh host of the version with the add-in loaded and opened.
    TXlHost& Open(int version = 15);
    // The server's calls from position from on.
    std::vector<std::string> CallsFrom(std::size_t from) const;
};
