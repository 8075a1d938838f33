// A client of the automation server: registers it in an in-memory class registry, creates it
// through the activation service and calls its methods by place or by name.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosted/QuorvaneXL.h"
#include "platform/com/Activation.h"
#include "services/SettingsStore.h"

// Loads the server library as a registration tool does and answers its exports.
void* ServerExport(const char* name);

// The registry lives in memory for each test; the server is registered before each test.
class TComHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object made through the activation service by ProgID; the test releases it.
    IQuorvaneXL* CreateObject();

    TMemorySettingsStore Store;
    IQuorvaneXL* Object = nullptr;
};

// Calls method index through the table of functions with the inputs as doubles.
HRESULT CallMethod(IQuorvaneXL* object, int index, const std::vector<double>& inputs, double* result);

// Calls a method late, by name, with VT_R8 arguments; the result's value or the failure.
HRESULT InvokeByName(IDispatch* object, const std::u16string& name, const std::vector<VARIANT>& args,
                     VARIANT* result, EXCEPINFO* exception = nullptr);

VARIANT Real(double value);
VARIANT Missing();
