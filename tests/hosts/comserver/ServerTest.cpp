// The stand-in server over the recording engine: what each operation hands the engine, and the
// engine's host callbacks arriving as events at advised sinks.
#include <string>
#include <vector>

#include <dlfcn.h>

#include "platform/com/Activation.h"
#include "tests/hosts/comserver/ServerHost.h"

namespace {

std::string EngineLog()
{
    // The handle is opened once per function. A missing log symbol gives empty text rather than a
    // crash.
    static void* engine = dlopen(QV_FAKE_ENGINE, RTLD_NOW | RTLD_LOCAL);
    const auto log = reinterpret_cast<const char* (*)()>(dlsym(engine, "fakeEngineLog"));
    return log ? log() : "";
}

void ResetEngine()
{
    // The log is cleared before each server starts, so each test's log expectations begin empty.
    static void* engine = dlopen(QV_FAKE_ENGINE, RTLD_NOW | RTLD_LOCAL);
    const auto reset = reinterpret_cast<void (*)()>(dlsym(engine, "fakeEngineReset"));
    ASSERT_NE(reset, nullptr);
    reset();
}

// Each test gets a reset engine and a freshly created server.
class TFakeServerTest : public TServerHostTest {
protected:
    void SetUp() override
    {
        ResetEngine();
        Start(QV_FAKE_SERVER);
        ASSERT_NE(Server, nullptr);
    }
};

BSTR Text(const char* text)
{
    // The caller owns the BSTR and must SysFreeString it.
    return BstrFromText(text);
}

TEST_F(TFakeServerTest, ActivationMakesObjectsOnlyOfItsClassAndCountsThem)
{
    const auto canUnload =
        reinterpret_cast<TDllCanUnloadNow>(dlsym(dlopen(QV_FAKE_SERVER, RTLD_NOW | RTLD_LOCAL), "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // S_FALSE, because the fixture's server is still alive.
    EXPECT_EQ(canUnload(), S_FALSE);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Quorvane, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    void* object = nullptr;
    // Offering Server as the outer object asks for aggregation, which is refused.
    EXPECT_EQ(factory->CreateInstance(Server, IID_IQuorvane, &object), CLASS_E_NOAGGREGATION);
    // The server is built, then deleted at once when the interface is refused, and object stays
    // null.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    factory->Release();
    // An interface ID used as a class ID is not in the registry.
    EXPECT_EQ(CoCreateInstance(IID_IQuorvane, nullptr, CLSCTX_LOCAL_SERVER, IID_IQuorvane, &object),
              REGDB_E_CLASSNOTREG);

    IUnknown* events = nullptr;
    EXPECT_EQ(Server->QueryInterface(IID_IQuorvaneEvents, reinterpret_cast<void**>(&events)), E_NOINTERFACE);
    Server->Release();
    Server = nullptr;
    // After the last server is released the count is zero; the factory reference taken above never
    // counted.
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(TFakeServerTest, OperationsReachTheEngineWithTheirArguments)
{
    // A second Initialize, as the add-in sends before every command, is no failure.
    EXPECT_EQ(Server->Initialize(), S_OK);
    // The log below shows a single Initialize line, yet this second call still answers S_OK.
    EXPECT_EQ(Server->Initialize(), S_OK);
    EXPECT_EQ(Server->SetAppHandle(77), S_OK);
    EXPECT_EQ(Server->SetDecimalSeparator(','), S_OK);
    BSTR path = Text("/opt/Quorvane/Quorvane.chm");
    // The %s must reach the log as literal text, next to the UTF-8 é.
    BSTR message = Text("Caf\xC3\xA9 100%s");
    EXPECT_EQ(Server->SetHelpFName(path), S_OK);
    EXPECT_EQ(Server->MessageInfo(message, 0), S_OK);
    SysFreeString(path);
    SysFreeString(message);
    for (HRESULT (IQuorvane::*command)() :
         {&IQuorvane::CmdAssist, &IQuorvane::CmdOptionsFitting, &IQuorvane::CmdOptionsGeneral,
          &IQuorvane::CmdHelpContents, &IQuorvane::CmdHelpSupport, &IQuorvane::CmdHelpVisitSite,
          &IQuorvane::CmdHelpAbout})
        EXPECT_EQ((Server->*command)(), S_OK);
    EXPECT_EQ(Server->Reserved13(), E_NOTIMPL);
    EXPECT_EQ(Server->Finalize(), S_OK);
    // The engine's refusal is the operation's failure.
    EXPECT_EQ(Server->CmdHelpAbout(), E_FAIL);
    EXPECT_EQ(EngineLog(),
              "Initialize\nSetAppHandle 77\nSetDecimalSeparator ,\nSetHelpFName /opt/Quorvane/Quorvane.chm\n"
              "MessageInfo Caf\xC3\xA9 100%s 0\nCmdAssist\nCmdOptionsFitting\nCmdOptionsGeneral\nCmdHelpContents\n"
              "CmdHelpSupport\nCmdHelpVisitSite\nCmdHelpAbout\nFinalize\n");
}

TEST_F(TFakeServerTest, FitTakesOneOrTwoEqualVectorsAndRefusesOtherArrays)
{
    Server->Initialize();
    SAFEARRAY* sample = Doubles({1, 2, 3, 4, 5});
    SAFEARRAY* weights = Doubles({0.1, 0.2, 0.3, 0.2, 0.2});
    SAFEARRAY* shorter = Doubles({1, 2});
    const SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* matrix = SafeArrayCreate(VT_R8, 2, square);
    SAFEARRAY* integers = SafeArrayCreateVector(VT_I4, 0, 5);

    // Layout 1 takes no weights; the log shows them as "-".
    EXPECT_EQ(Server->CmdFit(1, 1, sample, nullptr), S_OK);
    EXPECT_EQ(Server->CmdFit(2, 2, sample, weights), S_OK);
    // Layout 2 without weights, weights of a different length, a matrix, integers and a null
    // sample are each refused, and none of them reaches the engine.
    EXPECT_EQ(Server->CmdFit(1, 2, sample, nullptr), E_INVALIDARG);
    EXPECT_EQ(Server->CmdFit(1, 2, sample, shorter), E_INVALIDARG);
    EXPECT_EQ(Server->CmdFit(1, 1, matrix, nullptr), E_INVALIDARG);
    EXPECT_EQ(Server->CmdFit(1, 1, integers, nullptr), E_INVALIDARG);
    EXPECT_EQ(Server->CmdFit(1, 1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(EngineLog(), "Initialize\nCmdFit 1 1 1,2,3,4,5 -\nCmdFit 2 2 1,2,3,4,5 0.1,0.2,0.3,0.2,0.2\n");
    // The caller's arrays stay the caller's.
    for (SAFEARRAY* array : {sample, weights, shorter, matrix, integers})
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(TFakeServerTest, TextsComeBackWholeAsTheCallersBstrs)
{
    struct TCase {
        const char* Section;
        const char* Key;
        std::string Expected;
    };
    const TCase cases[] = {
        {"Common", "FUNCTIONS", "Common.FUNCTIONS"},
        {"fInputData", "CAPTION", "fInputData.CAPTION"},
        {"\xC3\x9C" "bersicht", "X", "\xC3\x9C" "bersicht.X"},
        // Longer than the first buffer the server tries.
        {"Common", "LONG", std::string(1000, 'x')},
    };
    for (const TCase& c : cases) {
        BSTR section = Text(c.Section), key = Text(c.Key), text = nullptr;
        EXPECT_EQ(Server->get_LangStr(section, key, &text), S_OK);
        EXPECT_EQ(TextFromBstr(text), c.Expected);
        SysFreeString(text);
        SysFreeString(section);
        SysFreeString(key);
    }
    // A null output pointer is refused before the engine is asked.
    EXPECT_EQ(Server->get_LangStr(nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(TFakeServerTest, DistFuncAnswersZeroOnlyOnSuccess)
{
    BSTR dist = Text("Exp(1.5)");
    double result = -1.0;
    EXPECT_EQ(Server->DistFunc(19, dist, 0.25, &result), S_OK);
    EXPECT_EQ(result, 19.25);
    result = -1.0;
    // A refused code leaves the 0.0 the server wrote first, not the caller's -1.
    EXPECT_NE(Server->DistFunc(99, dist, 0.25, &result), S_OK);
    EXPECT_EQ(result, 0.0);
    // A null result pointer never reaches the engine, so only two calls appear in the log.
    EXPECT_EQ(Server->DistFunc(14, dist, 0.5, nullptr), E_POINTER);
    SysFreeString(dist);
    EXPECT_EQ(EngineLog(), "DistFunc 19 Exp(1.5) 0.25\nDistFunc 99 Exp(1.5) 0.25\n");
}

TEST_F(TFakeServerTest, FunctionInfoHandsOutTextArraysOfTheArgumentCount)
{
    struct TCase {
        int Index, Code;
        const char* Name;
        std::vector<std::string> ArgNames, ArgHelps;
        const char* Description;
        int Help;
    };
    const TCase cases[] = {
        {-1, 21, "DistFit", {"Dist", "Data", "Options"},
         {"Example: \"Weibull\"", "Input Data. Example: A1:A50", "Options"}, "Distribution fitting", 10002},
        {0, 15, "ExpCdf", {"x", "lambda", "gamma"}, {"x", "Scale", "Optional location \xC3\xA9"},
         "Cumulative distribution function of the Exponential distribution", 1001},
    };
    for (const TCase& c : cases) {
        BSTR name = nullptr, description = nullptr;
        SAFEARRAY *names = nullptr, *helps = nullptr;
        int count = -1, help = -1;
        ASSERT_EQ(Server->GetDistFuncInfo(c.Index, c.Code, &name, &count, &names, &helps, &description, &help), S_OK);
        EXPECT_EQ(TextFromBstr(name), c.Name);
        EXPECT_EQ(count, 3);
        LONG lower = -1;
        SafeArrayGetLBound(names, 1, &lower);
        // The texts come back as zero-based arrays.
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(Texts(names), c.ArgNames);
        EXPECT_EQ(Texts(helps), c.ArgHelps);
        EXPECT_EQ(TextFromBstr(description), c.Description);
        EXPECT_EQ(help, c.Help);
        SysFreeString(name);
        SysFreeString(description);
        EXPECT_EQ(SafeArrayDestroy(names), S_OK);
        EXPECT_EQ(SafeArrayDestroy(helps), S_OK);
    }
    // A function the engine does not offer leaves nothing behind.
    BSTR name = nullptr, description = nullptr;
    SAFEARRAY *names = nullptr, *helps = nullptr;
    int count = -1, help = -1;
    // Code 21 at index 0 is not offered by the engine, so every output is reset to null or 0.
    EXPECT_NE(Server->GetDistFuncInfo(0, 21, &name, &count, &names, &helps, &description, &help), S_OK);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(helps, nullptr);
    EXPECT_EQ(description, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(TFakeServerTest, FitProgressReachesTheSinkWhichMayCancel)
{
    const DWORD cookie = Advise(&Sink);
    ASSERT_NE(cookie, 0u);
    // The connection point holds its own reference to the advised sink.
    EXPECT_EQ(Sink.Refs, 2u);
    SAFEARRAY* sample = Doubles({1, 2, 3, 4, 5});
    BSTR name = Text("Weibull"), options = Text("gamma=0"), answer = nullptr;
    EXPECT_EQ(Server->DistFit(name, sample, options, &answer), S_OK);
    EXPECT_EQ(TextFromBstr(answer), "Weibull(1,2,3,4,5; gamma=0)");
    SysFreeString(answer);

    // One fit fires three events in turn: the progress start, one update at 50, and a cancel query
    // by reference.
    ASSERT_EQ(Sink.Events.size(), 3u);
    EXPECT_EQ(Sink.Events[0].Id, QuorvaneOnProgressInit);
    ASSERT_EQ(Sink.Events[0].Args.size(), 2u);
    EXPECT_EQ(Sink.Events[0].Args[0].vt, VT_BSTR);
    EXPECT_EQ(TextFromBstr(Sink.Events[0].Args[0].bstrVal), "Fitting");
    EXPECT_EQ(TextFromBstr(Sink.Events[0].Args[1].bstrVal), "Weibull");
    EXPECT_EQ(Sink.Events[1].Id, QuorvaneOnProgressUpdate);
    EXPECT_EQ(Sink.Events[1].Args.at(0).vt, VT_I4);
    EXPECT_EQ(Sink.Events[1].Args.at(0).lVal, 50);
    EXPECT_EQ(Sink.Events[2].Id, QuorvaneOnProgressCanceled);
    EXPECT_EQ(Sink.Events[2].Args.at(0).vt, VT_I4 | VT_BYREF);

    // Answering 1 to the cancel query makes the fit return its canceled message, still with S_OK.
    Sink.Answers = {1};
    EXPECT_EQ(Server->DistFit(name, sample, options, &answer), S_OK);
    EXPECT_EQ(TextFromBstr(answer), "Weibull: canceled");
    SysFreeString(answer);
    // A null sample is refused, and the answer stays null.
    EXPECT_EQ(Server->DistFit(name, nullptr, options, &answer), E_INVALIDARG);
    EXPECT_EQ(answer, nullptr);
    SysFreeString(name);
    SysFreeString(options);
    SafeArrayDestroy(sample);
}

TEST_F(TFakeServerTest, RandomNumbersAskTheSinkAndArriveAsAnArrayOfDoubles)
{
    Server->Initialize();
    // Without a sink the engine's presets stand.
    EXPECT_EQ(Server->CmdRand(), S_OK);
    const DWORD cookie = Advise(&Sink);
    ASSERT_NE(cookie, 0u);
    // These are the answers for the table-available flag and the row limit, in that order.
    Sink.Answers = {0, 1048576};
    EXPECT_EQ(Server->CmdRand(), S_OK);
    EXPECT_EQ(EngineLog(), "Initialize\nCmdRand 1 0\nCmdRand 0 1048576\n");

    std::vector<DISPID> ids;
    for (const auto& event : Sink.Events)
        ids.push_back(event.Id);
    EXPECT_EQ(ids, (std::vector<DISPID>{QuorvaneOnGetRandomDataInfo, QuorvaneOnSetEnabled, QuorvaneOnSetRandomData,
                                        QuorvaneOnSetEnabled}));
    EXPECT_EQ(Sink.Events[1].Args.at(0).vt, VT_BOOL);
    // The sink is disabled while the data arrives, then enabled again.
    EXPECT_EQ(Sink.Events[1].Args.at(0).boolVal, 0);
    EXPECT_NE(Sink.Events[3].Args.at(0).boolVal, 0);
    const auto& data = Sink.Events[2].Args;
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].vt, VT_I4);
    // The destination the engine picked arrives as the first argument.
    EXPECT_EQ(data[0].lVal, 2);
    ASSERT_EQ(data[1].vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(Values(data[1].parray), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));

    // An unadvised sink hears nothing more and is let go.
    IConnectionPointContainer* container = nullptr;
    Server->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(IID_IQuorvaneEvents, &point), S_OK);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    point->Release();
    container->Release();
    // Unadvise releases the connection point's reference.
    EXPECT_EQ(Sink.Refs, 1u);
    Server->CmdRand();
    // Still four events: the CmdRand after Unadvise reached no sink.
    EXPECT_EQ(Sink.Events.size(), 4u);
}

TEST_F(TFakeServerTest, ReleasingTheServerLetsItsSinksGo)
{
    ASSERT_NE(Advise(&Sink), 0u);
    EXPECT_EQ(Sink.Refs, 2u);
    Server->Release();
    Server = nullptr;
    // Releasing the server clears its connection point, which releases the sink.
    EXPECT_EQ(Sink.Refs, 1u);
}

}  // namespace
