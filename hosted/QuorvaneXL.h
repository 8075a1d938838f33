// The automation class CQuorvaneXL and its interface IQuorvaneXL as clients see them: the fixed
// identifiers, the ProgIDs, and calls by place in the interface's table of functions.
#pragma once

#include <tuple>
#include <type_traits>

#include "hosted/MethodTable.h"
#include "platform/com/Com.h"

inline constexpr CLSID CLSID_CQuorvaneXL{0xEF8C87A8, 0xD42C, 0x4008, {0xAD, 0xE7, 0x92, 0x97, 0xD8, 0x5C, 0x60, 0x54}};
inline constexpr IID IID_IQuorvaneXL{0xE2EDF127, 0x4EA1, 0x49DD, {0xB7, 0x9E, 0x78, 0x7A, 0x2E, 0x66, 0xC5, 0x3C}};
inline constexpr GUID LIBID_QuorvaneXL{0x0A58F838, 0xACB3, 0x4175, {0x90, 0xCD, 0x53, 0x10, 0x0E, 0xA8, 0x9E, 0xAF}};

inline constexpr char QuorvaneXLProgId[] = "QuorvaneXL.CQuorvaneXL.1";
inline constexpr char QuorvaneXLIndependentProgId[] = "QuorvaneXL.CQuorvaneXL";

// The 670 methods follow IDispatch's functions in the order of QuorvaneXL::Methods; they are
// reached by place, through CallQuorvaneXL and CallRandomize.
struct IQuorvaneXL : IDispatch {};

// Calls distribution method `index` (1 ... MethodCount - 1) with its inputs, all doubles, and the
// address of the result: CallQuorvaneXL(object, MethodIndex("BetaCdf"), x, a1, a2, a, b, &res).
// E_INVALIDARG, without a call, for an index outside the methods or a count of inputs that is
// not the method's.
template <class... TArgs>
HRESULT CallQuorvaneXL(IQuorvaneXL* object, int index, TArgs... args)
{
    static_assert(sizeof...(TArgs) >= 1, "the result's address comes last");
    static_assert(std::is_same_v<std::tuple_element_t<sizeof...(TArgs) - 1, std::tuple<TArgs...>>, double*>,
                  "the result's address comes last");
    static_assert(((std::is_same_v<TArgs, double> ? 1 : 0) + ...) == sizeof...(TArgs) - 1, "inputs are doubles");
    if (index < 1 || index >= QuorvaneXL::MethodCount ||
        QuorvaneXL::InputCount(QuorvaneXL::Methods[static_cast<std::size_t>(index)]) !=
            static_cast<int>(sizeof...(TArgs)) - 1)
        return E_INVALIDARG;
    using TEntry = HRESULT (*)(IQuorvaneXL*, TArgs...);
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    return reinterpret_cast<TEntry>(table[QuorvaneXL::FirstMethodEntry + index])(object, args...);
}

// Calls Randomize, method 0.
inline HRESULT CallRandomize(IQuorvaneXL* object, int seed)
{
    using TEntry = HRESULT (*)(IQuorvaneXL*, int);
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    return reinterpret_cast<TEntry>(table[QuorvaneXL::FirstMethodEntry])(object, seed);
}
