// Arrays that cross automation interfaces: a descriptor with the element type, the bounds of
// each dimension and the elements, owned by whoever the interface says and freed with
// SafeArrayDestroy, which also frees the texts a BSTR array holds.
#pragma once

#include "platform/com/Com.h"

using LONG = std::int32_t;
using USHORT = std::uint16_t;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// rgsabound[d] describes dimension d + 1; further bounds follow the first in the same block.
// Elements lie with the first dimension varying fastest.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

constexpr USHORT FADF_BSTR = 0x100;
constexpr USHORT FADF_HAVEVARTYPE = 0x80;

// Element types an array may hold: VT_R8, VT_I4 and VT_BSTR. Null for any other type, no
// dimension, or a size that does not fit in memory. New elements are zero (null texts).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// DISP_E_ARRAYISLOCKED while the data is accessed; S_OK for null.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A deep copy: texts are copied, not shared. *copy is null on failure.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// dim counts from 1; DISP_E_BADINDEX outside the array's dimensions. The upper bound of an
// empty dimension is one below its lower bound.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);

// Locks the array and answers its elements; every access is ended by one unaccess.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
// E_UNEXPECTED when the array is not accessed.
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// indices[d] indexes dimension d + 1; DISP_E_BADINDEX for an index outside the bounds. Get
// writes the element at value (for a text, a copy that the caller frees). Put reads the element
// from value, except for a text array, where value is the BSTR itself, stored as a copy.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
