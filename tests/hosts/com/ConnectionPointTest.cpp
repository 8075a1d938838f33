// Event sinks attached to a source through its connection point, and the outside server's
// interface and event identifiers as the 64-bit add-in binds to them.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin64/QuorvaneCom.h"
#include "platform/com/ConnectionPoint.h"

namespace {

// Identifier of the test source's event interface. It only has to differ from IID_IDispatch and
// the other interfaces asked for.
const IID IID_ITestEvents{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// A stack-held source whose counts are tracked but which never deletes itself. Refs starts at 1
// for the test's own hold, so the tests can check that every reference handed out comes back.
class TSource final : public IConnectionPointContainer {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer) {
            *object = static_cast<IConnectionPointContainer*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override { return --Refs; }
    // Only the test's event interface has a point. Any other id answers null with
    // CONNECT_E_NOCONNECTION, and a point that is found is handed out with a reference added.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        *point = nullptr;
        if (iid != IID_ITestEvents)
            return CONNECT_E_NOCONNECTION;
        Point.AddRef();
        *point = &Point;
        return S_OK;
    }

    ULONG Refs = 1;
    // The point is built with this source as its container, which GetConnectionPointContainer
    // hands back.
    TConnectionPoint Point{*this, IID_ITestEvents};
};

// Records each event: its identifier and its arguments in declared order, as the sink reads
// them; OnEvent runs inside the call.
class TSink final : public IDispatch {
public:
    // With answersDispatch false the sink refuses IDispatch, which Advise must turn away.
    explicit TSink(bool answersDispatch = true) : AnswersDispatch(answersDispatch) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || (AnswersDispatch && iid == IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override { return --Refs; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // rgvarg holds the arguments last first, so the copy is reversed into declared order. For
    // Fire(id, {Int(3), IntRef(&answer)}), Args[0] is 3 and Args[1] is the reference.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Ids.push_back(id);
        Args.assign(params->rgvarg, params->rgvarg + params->cArgs);
        std::reverse(Args.begin(), Args.end());
        // The handler gets Args itself, so writing through a VT_BYREF entry reaches the firer's
        // variable.
        if (OnEvent)
            OnEvent(Args);
        return S_OK;
    }

    bool AnswersDispatch;
    ULONG Refs = 1;
    std::vector<DISPID> Ids;
    std::vector<VARIANT> Args;
    std::function<void(std::vector<VARIANT>&)> OnEvent;
};

VARIANT Int(std::int32_t value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The variant points at the caller's variable, which must outlive the event. A sink answers by
// writing through plVal.
VARIANT IntRef(std::int32_t* variable)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = variable;
    return v;
}

TEST(ConnectionPoint, FoundOnlyForItsEventInterface)
{
    TSource source;
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(source.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point, nullptr);
    ASSERT_EQ(container->FindConnectionPoint(IID_ITestEvents, &point), S_OK);
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_ITestEvents);
    IConnectionPointContainer* back = nullptr;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_EQ(back, container);
    // Each reference taken by QueryInterface, FindConnectionPoint and GetConnectionPointContainer
    // is given back here, which brings the count back to its starting 1.
    back->Release();
    point->Release();
    container->Release();
    // The point's references are the source's.
    EXPECT_EQ(source.Refs, 1u);
}

TEST(ConnectionPoint, AdvisedSinksHearEventsInDeclaredOrderAndAnswerThroughReferences)
{
    TSource source;
    TSink first, second, refusing(false);
    DWORD cookie1 = 0, cookie2 = 0, cookie3 = 7;
    // Fire answers false while no sink is advised.
    EXPECT_FALSE(source.Point.Fire(1, {}));
    ASSERT_EQ(source.Point.Advise(&first, &cookie1), S_OK);
    ASSERT_EQ(source.Point.Advise(&second, &cookie2), S_OK);
    // A refused Advise zeroes the cookie. It starts at 7 to show that it is written.
    EXPECT_EQ(source.Point.Advise(&refusing, &cookie3), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie3, 0u);
    EXPECT_NE(cookie1, cookie2);
    // Advise holds a reference on the sink, so the test's 1 becomes 2.
    EXPECT_EQ(first.Refs, 2u);

    std::int32_t answer = 0;
    // The first sink answers through the by-reference second argument, and the value lands in
    // answer.
    first.OnEvent = [](std::vector<VARIANT>& args) { *args[1].plVal = 65536; };
    EXPECT_TRUE(source.Point.Fire(QuorvaneOnGetRandomDataInfo, {Int(3), IntRef(&answer)}));
    ASSERT_EQ(second.Args.size(), 2u);
    // QuorvaneOnGetRandomDataInfo is dispatch id 1, which the last test pins.
    EXPECT_EQ(second.Ids, std::vector<DISPID>{1});
    EXPECT_EQ(second.Args[0].lVal, 3);
    EXPECT_EQ(answer, 65536);

    EXPECT_EQ(source.Point.Unadvise(cookie1), S_OK);
    EXPECT_EQ(first.Refs, 1u);
    // A cookie that was already given back is no longer known.
    EXPECT_EQ(source.Point.Unadvise(cookie1), CONNECT_E_NOCONNECTION);
    source.Point.Fire(2, {});
    EXPECT_EQ(first.Ids.size(), 1u);
    EXPECT_EQ(second.Ids.size(), 2u);
    // Clear releases every sink still advised, which brings second back to the test's one
    // reference.
    source.Point.Clear();
    EXPECT_EQ(second.Refs, 1u);
    EXPECT_FALSE(source.Point.HasSinks());
}

TEST(ConnectionPoint, SinksMayUnadviseWhileAnEventRuns)
{
    // The sinks outlive the source, which releases the sinks still connected when it goes.
    TSink first, second, late;
    TSource source;
    DWORD cookie1 = 0, cookie2 = 0, cookie3 = 0;
    source.Point.Advise(&first, &cookie1);
    source.Point.Advise(&second, &cookie2);
    // The first sink leaves, removes the second before its turn and brings in a third.
    first.OnEvent = [&](std::vector<VARIANT>&) {
        EXPECT_EQ(source.Point.Unadvise(cookie1), S_OK);
        EXPECT_EQ(source.Point.Unadvise(cookie2), S_OK);
        EXPECT_EQ(source.Point.Advise(&late, &cookie3), S_OK);
    };
    // Fire answers true because the first sink heard the event. The second sink, removed during
    // the call, is skipped. late, added during the call, hears only the next Fire.
    EXPECT_TRUE(source.Point.Fire(3, {}));
    EXPECT_EQ(first.Ids.size(), 1u);
    EXPECT_TRUE(second.Ids.empty());
    EXPECT_TRUE(late.Ids.empty());
    // The first sink's own Unadvise inside the call gave back the point's reference.
    EXPECT_EQ(first.Refs, 1u);
    source.Point.Fire(3, {});
    EXPECT_EQ(late.Ids.size(), 1u);
}

// Place of a virtual function in its class's table of functions, from the pointer-to-member
// form of the Itanium C++ ABI (1 + the entry's offset in bytes).
template <class TMember>
std::ptrdiff_t Slot(TMember member)
{
    // Reads the first word of the pointer-to-member, which for a virtual member holds 1 plus the
    // entry's byte offset. On a 64-bit build, offset 56 reads as 57 and gives slot (57 − 1) / 8 =
    // 7.
    std::ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(OutsideServerInterface, OperationsSitAtTheirSlots)
{
    // Slots 0 to 6 hold IUnknown's three functions and IDispatch's four, and the server's
    // operations start at 7. Slots 13, 14, 16 to 19 and 26 are not checked here.
    const std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> slots = {
        {Slot(&IQuorvane::QueryInterface), 0},
        {Slot(&IQuorvane::Invoke), 6},
        {Slot(&IQuorvane::CmdHelpAbout), 7},
        {Slot(&IQuorvane::Initialize), 8},
        {Slot(&IQuorvane::Finalize), 9},
        {Slot(&IQuorvane::SetAppHandle), 10},
        {Slot(&IQuorvane::CmdFit), 11},
        {Slot(&IQuorvane::CmdAssist), 12},
        {Slot(&IQuorvane::SetDecimalSeparator), 15},
        {Slot(&IQuorvane::CmdRand), 20},
        {Slot(&IQuorvane::CmdOptionsFitting), 21},
        {Slot(&IQuorvane::CmdOptionsGeneral), 22},
        {Slot(&IQuorvane::CmdHelpContents), 23},
        {Slot(&IQuorvane::CmdHelpSupport), 24},
        {Slot(&IQuorvane::CmdHelpVisitSite), 25},
        {Slot(&IQuorvane::get_LangStr), 27},
        {Slot(&IQuorvane::SetHelpFName), 28},
        {Slot(&IQuorvane::MessageInfo), 29},
        {Slot(&IQuorvane::DistFit), 30},
        {Slot(&IQuorvane::DistFunc), 31},
        {Slot(&IQuorvane::GetDistFuncInfo), 32},
    };
    // The row number in the message shows which operation sits at the wrong slot.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].first, slots[i].second) << "row " << i;
}

TEST(OutsideServerInterface, EventIdentifiersAndIdentitiesAreFixed)
{
    // Ids 4 and 6 belong to none of the events listed here.
    const std::pair<DISPID, DISPID> ids[] = {
        {QuorvaneOnGetRandomDataInfo, 1}, {QuorvaneOnSetRandomData, 2},  {QuorvaneOnSetEnabled, 3},
        {QuorvaneOnProgressInit, 5},      {QuorvaneOnProgressUpdate, 7}, {QuorvaneOnProgressCanceled, 8},
    };
    for (const auto& [id, expected] : ids)
        EXPECT_EQ(id, expected);
    // The class and interface identifiers are compared as registry-form text.
    EXPECT_EQ(GuidToString(CLSID_Quorvane), "{935B8924-BC5D-4A66-AF77-FF7CBE166CC9}");
    EXPECT_EQ(GuidToString(IID_IQuorvane), "{8445B636-25CC-48CA-9F34-557E43A90AE7}");
    EXPECT_EQ(GuidToString(IID_IQuorvaneEvents), "{AC1B1C45-3B6C-421D-B9BA-E4965BE906B1}");
}

}  // namespace
