/*
 * Keeps the sinks advised at one event interface as cookie and IDispatch pointer pairs, in advise
 * order, and calls them from Fire. AddRef and Release are passed on to the source container, so a
 * reference to the point keeps the source alive. The point holds one reference per sink, from the
 * QueryInterface in Advise until Unadvise or Clear releases it. Cookies start at 1 and grow by one
 * with each successful Advise.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

TConnectionPoint::TConnectionPoint(IConnectionPointContainer& source, const IID& eventIid)
    : Source(source), EventIid(eventIid)
{
}

TConnectionPoint::~TConnectionPoint()
{
    Clear();
}

HRESULT TConnectionPoint::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TConnectionPoint::AddRef()
{
    // The count answered is the source's, not one kept by the point.
    return Source.AddRef();
}

ULONG TConnectionPoint::Release()
{
    return Source.Release();
}

HRESULT TConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = EventIid;
    return S_OK;
}

HRESULT TConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    // The reference added here belongs to the caller.
    Source.AddRef();
    *container = &Source;
    return S_OK;
}

HRESULT TConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    void* face = nullptr;
    // Either answer is kept as an IDispatch pointer, so the event interface is taken to start with
    // IDispatch's table. The reference that QueryInterface added is the one the point keeps.
    if (!Succeeded(sink->QueryInterface(EventIid, &face)) || !face) {
        // Cleared so that a value left by the failed query is not taken for an answer.
        face = nullptr;
        if (!Succeeded(sink->QueryInterface(IID_IDispatch, &face)) || !face)
            return CONNECT_E_CANNOTCONNECT;
    }
    // The first sink gets cookie 1 and the next gets 2, because the cookie is stored before
    // NextCookie grows.
    Sinks.push_back({NextCookie, static_cast<IDispatch*>(face)});
    *cookie = NextCookie++;
    return S_OK;
}

HRESULT TConnectionPoint::Unadvise(DWORD cookie)
{
    const auto found =
        std::find_if(Sinks.begin(), Sinks.end(), [cookie](const TSink& sink) { return sink.Cookie == cookie; });
    if (found == Sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->Dispatch;
    // The entry is erased before Release, so code that runs during the release finds the list
    // without this sink.
    Sinks.erase(found);
    sink->Release();
    return S_OK;
}

bool TConnectionPoint::Fire(DISPID id, const std::vector<VARIANT>& args)
{
    if (Sinks.empty())
        return false;
    // Invoke takes the last argument first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // The copy is shallow: BSTRs and references are shared with the caller's args and nothing here
    // frees them. A by-reference argument lets a sink write back. Example: args {a, b} becomes
    // rgvarg {b, a} with cArgs 2.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Invoke may add or erase entries, so no iterator is held across calls. Each cookie is looked
    // up again on its turn.
    std::vector<DWORD> cookies;
    for (const TSink& sink : Sinks)
        cookies.push_back(sink.Cookie);
    for (DWORD cookie : cookies) {
        const auto found =
            std::find_if(Sinks.begin(), Sinks.end(), [cookie](const TSink& sink) { return sink.Cookie == cookie; });
        if (found == Sinks.end())
            continue;
        // The sink may unadvise itself while it runs.
        IDispatch* sink = found->Dispatch;
        // Keeps the sink alive even if it unadvises itself inside Invoke.
        sink->AddRef();
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        // The sink's result code is ignored. Its answer and exception texts are freed below so
        // that none of them leak.
        sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr);
        VariantClear(&result);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        sink->Release();
    }
    return true;
}

void TConnectionPoint::Clear()
{
    while (!Sinks.empty()) {
        IDispatch* sink = Sinks.back().Dispatch;
        Sinks.pop_back();
        sink->Release();
    }
}
