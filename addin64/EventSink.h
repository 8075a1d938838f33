// The sink of the outside server's events: what the server asks of the host while its windows
// are open (sheet and row limit, pasting random numbers, input off and on, the Esc poll).
#pragma once

#include <vector>

#include "addin64/QuorvaneCom.h"

namespace QuorvaneXL64 {

class QuorvaneEventHandler;

// The dispatch face that the server calls; its life is the handler's.
class TEventDispatch : public IDispatch {
public:
    explicit TEventDispatch(QuorvaneEventHandler& handler) : handler(handler) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

private:
    QuorvaneEventHandler& handler;
};

class QuorvaneEventHandler {
public:
    explicit QuorvaneEventHandler(IQuorvane* server) : Server(server), Delegate(*this) {}
    virtual ~QuorvaneEventHandler() = default;

    // Arguments in their declared order, the first declared first. Every event answers S_OK.
    virtual HRESULT InvokeEvent(DISPID id, std::vector<VARIANT>& args);
    // Writes count values down one column from the selection (destination 1) or from A1 of a
    // new sheet (destination 2); values past the sheet's last row are dropped and counted in a
    // message. False when the host refused the write.
    bool pasteRandomData(int destination, int count, const double* values);

    std::int32_t RefCount = 0;
    DWORD Cookie = 0;
    bool Connected = false;
    // The server it was connected to; holds no reference.
    IQuorvane* Server;
    TEventDispatch Delegate;
};

}  // namespace QuorvaneXL64
