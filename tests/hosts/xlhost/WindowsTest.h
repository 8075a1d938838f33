// A test whose add-in talks to windows and message boxes of the test's own making.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "addin32/AddinWindows.h"
#include "services/Shell.h"
#include "tests/hosts/xlhost/XlHost.h"

template <class TWindows>
class TAddinWindowsTest : public testing::Test {
protected:
    TWindows windows;

    // Loads the add-in fresh into a host of the version, set up by prepare before the add-in opens,
    // and hands it the test's windows.
    TXlHost& Open(int version, const std::function<void(TXlHost&)>& prepare = {})
    {
        TXlHost& host = TXlHost::Current();
        host.Unload();
        host.Reset(version);
        if (prepare)
            prepare(host);
        EXPECT_TRUE(host.Load(QV_ADDIN_PATH));
        EXPECT_EQ(host.AutoOpen(), 1);
        SetWindows(host, &windows, &windows);
        return host;
    }

    void TearDown() override
    {
        TXlHost& host = TXlHost::Current();
        if (host.Loaded())
            SetWindows(host, nullptr, nullptr);
        host.AutoClose();
        host.Unload();
    }

private:
    static void SetWindows(TXlHost& host, TAddinWindows* addinWindows, TDesktopShell* shell)
    {
        reinterpret_cast<void (*)(TAddinWindows*)>(host.Symbol("qvSetAddinWindows"))(addinWindows);
        reinterpret_cast<void (*)(TDesktopShell*)>(host.Symbol("qvSetDesktopShell"))(shell);
    }
};
