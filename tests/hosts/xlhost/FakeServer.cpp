// The recording stand-in of the outside server, a library that the activation service loads.
#include "tests/hosts/xlhost/FakeServer.h"

#include <cstring>
#include <sstream>

#include "platform/com/ConnectionPoint.h"

namespace {

// There is one state for the whole library; FakeServerState hands out its address so a test can
// read the recorded calls and set the answers.
TFakeServerState State;

// out is cleared first, then filled with the doubles of the first dimension; bounds 0..4 give 5
// values. The count is returned as text, and a null array gives "null". If access to the data
// fails, out stays empty and "0" is returned.
std::string Numbers(SAFEARRAY* array, std::vector<double>& out)
{
    out.clear();
    if (array == nullptr)
        return "null";
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    if (SafeArrayAccessData(array, &data) == S_OK) {
        out.assign(static_cast<double*>(data), static_cast<double*>(data) + (upper - lower + 1));
        SafeArrayUnaccessData(array);
    }
    return std::to_string(out.size());
}

SAFEARRAY* Texts(const std::vector<std::string>& texts)
{
    // Elements are zero-based. SafeArrayPutElement copies a BSTR it is given, so the local copy is
    // freed right after.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        BSTR text = BstrFromText(texts[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(array, &i, text);
        SysFreeString(text);
    }
    return array;
}

class TFakeServer final : public IQuorvane, public IConnectionPointContainer {
public:
    // Creation counts a live object and routes State.Fire to this object's connection point;
    // destruction uncounts it and clears Fire, so events are never sent to a freed object.
    TFakeServer() : point(*this, IID_IQuorvaneEvents)
    {
        ++State.Objects;
        State.Fire = [this](DISPID id, const std::vector<VARIANT>& args) { return point.Fire(id, args); };
    }
    ~TFakeServer()
    {
        --State.Objects;
        State.Fire = nullptr;
    }

    // IUnknown, IDispatch and IQuorvane all answer the same IQuorvane pointer; each success adds
    // one reference.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQuorvane)
            *object = static_cast<IQuorvane*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *object = static_cast<IConnectionPointContainer*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ++refs;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // The point is cleared before the delete, so its sinks are let go while the object still
        // exists.
        const ULONG left = --refs;
        if (left == 0) {
            point.Clear();
            delete this;
        }
        return left;
    }
    // No type information is offered and dispatch calls answer E_NOTIMPL, so callers must use the
    // interface's own methods.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Only the event interface has a point; the caller receives it with a reference added.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** found) override
    {
        if (!(iid == IID_IQuorvaneEvents)) {
            *found = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        point.AddRef();
        *found = &point;
        return S_OK;
    }

    HRESULT CmdHelpAbout() override { return Record("CmdHelpAbout"); }
    HRESULT Initialize() override { return Record("Initialize"); }
    HRESULT Finalize() override { return Record("Finalize"); }
    HRESULT SetAppHandle(int window) override { return Record("SetAppHandle " + std::to_string(window)); }
    // HadWeights records whether weights was null. The call is recorded with kind, layout and both
    // counts, and only then does the DuringCommand hook run, letting a test act while the command
    // is still in progress.
    HRESULT CmdFit(int weightKind, int dataLayout, SAFEARRAY* sample, SAFEARRAY* weights) override
    {
        State.HadWeights = weights != nullptr;
        const std::string s = Numbers(sample, State.FitSample);
        const std::string w = Numbers(weights, State.FitWeights);
        Record("CmdFit " + std::to_string(weightKind) + " " + std::to_string(dataLayout) + " " + s + " " + w);
        if (State.DuringCommand)
            State.DuringCommand();
        return S_OK;
    }
    HRESULT CmdAssist() override { return Record("CmdAssist"); }
    // Reserved slots record only their number.
    HRESULT Reserved13() override { return Record("13"); }
    HRESULT Reserved14() override { return Record("14"); }
    HRESULT SetDecimalSeparator(char separator) override
    {
        return Record(std::string("SetDecimalSeparator ") + separator);
    }
    HRESULT Reserved16() override { return Record("16"); }
    HRESULT Reserved17() override { return Record("17"); }
    HRESULT Reserved18() override { return Record("18"); }
    HRESULT Reserved19() override { return Record("19"); }
    HRESULT CmdRand() override
    {
        Record("CmdRand");
        if (State.DuringCommand)
            State.DuringCommand();
        return S_OK;
    }
    HRESULT CmdOptionsFitting() override { return Record("CmdOptionsFitting"); }
    HRESULT CmdOptionsGeneral() override { return Record("CmdOptionsGeneral"); }
    HRESULT CmdHelpContents() override { return Record("CmdHelpContents"); }
    HRESULT CmdHelpSupport() override { return Record("CmdHelpSupport"); }
    HRESULT CmdHelpVisitSite() override { return Record("CmdHelpVisitSite"); }
    HRESULT Reserved26() override { return Record("26"); }
    // Texts are keyed "section/key"; an unknown key gives a null text and E_FAIL.
    HRESULT get_LangStr(BSTR section, BSTR key, BSTR* text) override
    {
        const auto found = State.Texts.find(TextFromBstr(section) + "/" + TextFromBstr(key));
        *text = found == State.Texts.end() ? nullptr : BstrFromText(found->second);
        return found == State.Texts.end() ? E_FAIL : S_OK;
    }
    HRESULT SetHelpFName(BSTR path) override { return Record("SetHelpFName " + TextFromBstr(path)); }
    HRESULT MessageInfo(BSTR text, int flags) override
    {
        return Record("MessageInfo " + TextFromBstr(text) + " " + std::to_string(flags));
    }
    // The options are kept and the name and sample count recorded. An empty DistFitAnswer gives a
    // null answer, and DistFitResult is returned whatever the answer is.
    HRESULT DistFit(BSTR name, SAFEARRAY* sample, BSTR options, BSTR* answer) override
    {
        State.LastOptions = TextFromBstr(options);
        const std::string n = Numbers(sample, State.FitSample);
        Record("DistFit " + TextFromBstr(name) + " " + n);
        *answer = State.DistFitAnswer.empty() ? nullptr : BstrFromText(State.DistFitAnswer);
        return State.DistFitResult;
    }
    // The call is recorded before delegating; with no handler set it fails with E_FAIL.
    HRESULT DistFunc(int code, BSTR distribution, double x, double* result) override
    {
        std::ostringstream call;
        call << "DistFunc " << code << " " << TextFromBstr(distribution) << " " << x;
        Record(call.str());
        return State.DistFunc ? State.DistFunc(code, TextFromBstr(distribution), x, result) : E_FAIL;
    }
    // With no FunctionInfo handler, or one that returns false, nothing is written and E_FAIL is
    // returned. Otherwise every output is filled, the name arrays are null when NoArrays is set,
    // and info.Result is returned even when it reports a failure.
    HRESULT GetDistFuncInfo(int index, int code, BSTR* name, int* argCount, SAFEARRAY** argNames,
                            SAFEARRAY** argHelps, BSTR* description, int* helpContext) override
    {
        TFakeFunctionInfo info;
        if (!State.FunctionInfo || !State.FunctionInfo(index, code, info))
            return E_FAIL;
        *name = BstrFromText(info.Name);
        *argCount = info.Count;
        *argNames = info.NoArrays ? nullptr : Texts(info.ArgNames);
        *argHelps = info.NoArrays ? nullptr : Texts(info.ArgHelps);
        *description = BstrFromText(info.Description);
        *helpContext = info.HelpContext;
        return info.Result;
    }

private:
    ULONG refs = 0;
    TConnectionPoint point;

    static HRESULT Record(const std::string& call)
    {
        State.Calls.push_back(call);
        return S_OK;
    }
};

// The factory is one static object whose AddRef and Release always answer 1, so no count ever
// deletes it.
class TFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // A new server goes to 1 reference, QueryInterface adds a second on success, and Release drops
    // back to 1, held by the caller. If the interface is refused, Release takes the count to 0 and
    // deletes the server.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        auto* server = new TFakeServer;
        server->AddRef();
        const HRESULT hr = server->QueryInterface(iid, object);
        server->Release();
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

TFactory Factory;

}  // namespace

// The export has default visibility so the activation service can find it by name; only
// CLSID_Quorvane is served, through the static factory.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!(clsid == CLSID_Quorvane))
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(iid, object);
}

// The test reaches the shared state through this export.
extern "C" __attribute__((visibility("default"))) TFakeServerState* FakeServerState()
{
    return &State;
}
