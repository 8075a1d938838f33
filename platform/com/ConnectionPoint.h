// Connection points: how a server's clients attach event sinks to it. A source object answers
// IConnectionPointContainer; each of its event interfaces has one IConnectionPoint, at which a
// sink is advised for a cookie and unadvised with it. TConnectionPoint keeps a source's sinks
// and calls them.
#pragma once

#include <vector>

#include "platform/com/Com.h"

constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202u);

inline constexpr IID IID_IConnectionPointContainer{0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    // The event interface that the sinks of this point implement.
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // Keeps a reference to the sink and answers the cookie that Unadvise takes.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    // The point of the event interface iid, with a reference for the caller; CONNECT_E_NOCONNECTION
    // when the object raises no such events.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

// The connection point of one dispinterface, part of its source object: references to the
// point count on the source, which owns it. Sinks must answer IDispatch or the event interface;
// they are called in the order in which they were advised.
class TConnectionPoint final : public IConnectionPoint {
public:
    TConnectionPoint(IConnectionPointContainer& source, const IID& eventIid);
    ~TConnectionPoint();
    TConnectionPoint(const TConnectionPoint&) = delete;
    TConnectionPoint& operator=(const TConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // Calls every sink's Invoke with the arguments in declared order (the first argument
    // first), which stay the caller's; answers come back through references to the caller's
    // variables. A sink advised during the call is not called in it, one unadvised before its
    // turn is skipped. False when no sink is connected.
    bool Fire(DISPID id, const std::vector<VARIANT>& args);
    bool HasSinks() const { return !Sinks.empty(); }
    // Releases every sink, as a source does when it goes away.
    void Clear();

private:
    struct TSink {
        DWORD Cookie;
        IDispatch* Dispatch;
    };
    IConnectionPointContainer& Source;
    IID EventIid;
    std::vector<TSink> Sinks;
    DWORD NextCookie = 1;
};
