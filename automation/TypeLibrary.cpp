/*
 * Describes the QuorvaneXL automation library. BuildTypeLibrary makes one interface whose
 * functions come one per entry of Methods, in table order, through DescribeMethod, plus a
 * creatable coclass with that interface as its default. RegistrationScript gives the keys that tie
 * both ProgIDs and the class id to the module and the type library.
 */
#include "automation/TypeLibrary.h"

#include <string>

#include "hosted/QuorvaneXL.h"

namespace QuorvaneXL {

namespace {

constexpr DWORD RandomizeHelpContext = 10001;
constexpr DWORD FamilyHelpContextBase = 1000;
constexpr LCID EnglishUs = 0x0409;

TFuncDescription DescribeMethod(int index)
{
    const TMethod& method = Methods[static_cast<std::size_t>(index)];
    TFuncDescription func;
    // Member id and table slot both grow with the index, so function i of the library lines up
    // with entry i of MethodEntries.
    func.MemberId = FirstMemberId + index;
    func.VtableEntry = FirstMethodEntry + index;
    // A negative family marks Randomize, whose one parameter is an optional int seed with default
    // 0.
    if (method.Family < 0) {
        func.Name = "Randomize";
        func.HelpString = "Initializes the random number generator";
        func.HelpContext = RandomizeHelpContext;
        func.Params.push_back({"seed", VT_INT, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, 0.0});
        return func;
    }
    const TFamily& family = Families[method.Family];
    // The name is the family's code followed by the kind's name; the help string is the kind's
    // description, the family's help name and " distribution".
    func.Name = std::string(family.Code) + std::string(KindNames[method.Kind]);
    func.HelpString = std::string(KindDescription(method.Kind)) + std::string(family.HelpName) + " distribution";
    // Catalogue id 12 gives help context 1012.
    func.HelpContext = FamilyHelpContextBase + static_cast<DWORD>(family.CatalogueId);
    // Inv is tested first because it also takes a point but names it p; other point kinds name it
    // x. Kinds without a point start with the family's parameters, which is the input order
    // Evaluate reads.
    if (method.Kind == kInv)
        func.Params.push_back({"p", VT_R8, PARAMFLAG_FIN, 0.0});
    else if (TakesPoint(method.Kind))
        func.Params.push_back({"x", VT_R8, PARAMFLAG_FIN, 0.0});
    for (int i = 0; i < family.ParamCount; ++i) {
        const TParam& param = family.Params[static_cast<std::size_t>(i)];
        // Optional parameters carry their default so a client may leave them out.
        const WORD flags = param.Optional ? PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT : PARAMFLAG_FIN;
        func.Params.push_back({std::string(param.Name), VT_R8, flags, param.Default});
    }
    // The trailing retval parameter makes the value appear as the function's result rather than as
    // an argument.
    func.Params.push_back({"res", VT_R8, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, 0.0});
    return func;
}

}  // namespace

TTypeLibDescription BuildTypeLibrary()
{
    TTypeLibDescription library;
    library.LibId = LIBID_QuorvaneXL;
    library.Name = "QuorvaneXL";
    library.HelpString = "QuorvaneXL 1.0 Type Library";
    library.HelpFile = "Quorvane.chm";
    library.Locale = EnglishUs;

    TTypeDescription interface;
    interface.Kind = TKIND_INTERFACE;
    interface.Guid = IID_IQuorvaneXL;
    interface.Name = "IQuorvaneXL";
    interface.HelpString = "Interface for QuorvaneXL Object";
    interface.Flags = TYPEFLAG_FHIDDEN | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
    for (int i = 0; i < MethodCount; ++i)
        interface.Funcs.push_back(DescribeMethod(i));

    TTypeDescription coclass;
    coclass.Kind = TKIND_COCLASS;
    coclass.Guid = CLSID_CQuorvaneXL;
    coclass.Name = "QuorvaneXL";
    coclass.HelpString = "QuorvaneXL for VBA";
    coclass.Flags = TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID | TYPEFLAG_FHIDDEN;
    coclass.DefaultInterface = IID_IQuorvaneXL;

    library.Types = {std::move(interface), std::move(coclass)};
    return library;
}

std::vector<TRegScriptKey> RegistrationScript()
{
    const std::string className = "CQuorvaneXL Class";
    const std::string clsid = GuidToString(CLSID_CQuorvaneXL);
    using K = TRegScriptKey;
    // ForceRemove on the class key makes unregistration delete its whole subtree while the shared
    // CLSID key stays; %MODULE% is filled with the library's path when the script runs.
    return {
        K{QuorvaneXLProgId, K::Normal, {{"", className}}, {K{"CLSID", K::Normal, {{"", clsid}}, {}}}},
        K{QuorvaneXLIndependentProgId,
          K::Normal,
          {{"", className}},
          {K{"CLSID", K::Normal, {{"", clsid}}, {}}, K{"CurVer", K::Normal, {{"", QuorvaneXLProgId}}, {}}}},
        K{"CLSID",
          K::NoRemove,
          {},
          {K{clsid,
             K::ForceRemove,
             {{"", className}},
             {K{"ProgID", K::Normal, {{"", QuorvaneXLProgId}}, {}},
              K{"VersionIndependentProgID", K::Normal, {{"", QuorvaneXLIndependentProgId}}, {}},
              K{"Programmable", K::ForceRemove, {}, {}},
              K{"InprocServer32", K::Normal, {{"", "%MODULE%"}, {"ThreadingModel", "Apartment"}}, {}},
              K{"TypeLib", K::Normal, {{"", GuidToString(LIBID_QuorvaneXL)}}, {}}}}}},
    };
}

}  // namespace QuorvaneXL
