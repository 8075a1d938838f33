/*
 * Implements arrays of doubles, 32-bit integers or BSTRs in two heap blocks. One holds the element
 * type followed by the descriptor with one bound per dimension; the other holds the element data,
 * zeroed at creation. Elements are laid out with the first dimension varying fastest. cLocks
 * counts open data accesses, and SafeArrayDestroy refuses an array while any is open. A BSTR array
 * owns its texts: putting copies a text in, getting hands out a copy, and destroying frees them.
 */
#include "platform/com/SafeArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The element type sits in front of the descriptor, in the same block.
struct TArrayBlock {
    // The alignment makes sizeof the block a multiple of the strictest alignment, so a descriptor
    // placed at DescriptorOffset is aligned for every member.
    alignas(std::max_align_t) VARTYPE Vt;
};
constexpr std::size_t DescriptorOffset = sizeof(TArrayBlock);

TArrayBlock* BlockOf(SAFEARRAY* array)
{
    // Valid only for descriptors made by SafeArrayCreate, which places the block DescriptorOffset
    // bytes before them.
    return reinterpret_cast<TArrayBlock*>(reinterpret_cast<char*>(array) - DescriptorOffset);
}

std::size_t ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_R8: return sizeof(double);
    case VT_I4: return sizeof(std::int32_t);
    case VT_BSTR: return sizeof(BSTR);
    // Any other type answers 0, which SafeArrayCreate rejects.
    default: return 0;
    }
}

std::size_t ElementCount(const SAFEARRAY* array)
{
    std::size_t count = 1;
    // The product of all bounds; 0 when any dimension is empty.
    for (UINT d = 0; d < array->cDims; ++d)
        count *= array->rgsabound[d].cElements;
    return count;
}

// Offset of the element in elements; false outside the bounds.
bool ElementIndex(const SAFEARRAY* array, const LONG* indices, std::size_t& index)
{
    index = 0;
    std::size_t stride = 1;
    for (UINT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& bound = array->rgsabound[d];
        // Computed in 64 bits so that subtracting a negative lower bound cannot overflow LONG.
        // Example: bounds (3 from 1, 2 from 0) with indices {2, 1} give 1 + 1*3 = 4.
        const std::int64_t at = std::int64_t{indices[d]} - bound.lLbound;
        if (at < 0 || at >= std::int64_t{bound.cElements})
            return false;
        index += static_cast<std::size_t>(at) * stride;
        stride *= bound.cElements;
    }
    return true;
}

void FreeTexts(SAFEARRAY* array)
{
    // Only BSTR arrays own anything held in their elements.
    if (!(array->fFeatures & FADF_BSTR))
        return;
    auto* texts = static_cast<BSTR*>(array->pvData);
    for (std::size_t i = 0, n = ElementCount(array); i < n; ++i)
        SysFreeString(texts[i]);
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    const std::size_t size = ElementSize(vt);
    if (size == 0 || dims == 0 || dims > 0xFFFF || !bounds)
        return nullptr;
    std::size_t count = 1;
    for (UINT d = 0; d < dims; ++d) {
        // Checked before multiplying: creation fails when count times cElements times size would
        // pass the size_t range. An empty dimension skips the check because the product becomes 0.
        if (bounds[d].cElements != 0 && count > std::numeric_limits<std::size_t>::max() / size / bounds[d].cElements)
            return nullptr;
        count *= bounds[d].cElements;
    }
    // SAFEARRAY declares room for one bound, so space for dims - 1 more is added.
    const std::size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<char*>(std::malloc(DescriptorOffset + descriptor));
    if (!block)
        return nullptr;
    // Zeroed, so BSTR slots start null and numbers start at 0. An empty array still gets room for
    // one element, so pvData is set.
    void* data = std::calloc(count == 0 ? 1 : count, size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    reinterpret_cast<TArrayBlock*>(block)->Vt = vt;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + DescriptorOffset);
    array->cDims = static_cast<USHORT>(dims);
    // FADF_BSTR is the flag that makes destroy, copy, get and put treat elements as owned texts.
    array->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | (vt == VT_BSTR ? FADF_BSTR : 0));
    array->cbElements = static_cast<ULONG>(size);
    array->cLocks = 0;
    array->pvData = data;
    for (UINT d = 0; d < dims; ++d)
        array->rgsabound[d] = bounds[d];
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count)
{
    const SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // A locked array is left whole.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    FreeTexts(array);
    std::free(array->pvData);
    std::free(BlockOf(array));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    if (!array)
        return E_INVALIDARG;
    VARTYPE vt = VT_EMPTY;
    // The copy gets the same element type and bounds and starts unlocked.
    SafeArrayGetVartype(array, &vt);
    SAFEARRAY* made = SafeArrayCreate(vt, array->cDims, array->rgsabound);
    if (!made)
        return E_OUTOFMEMORY;
    const std::size_t count = ElementCount(array);
    if (vt == VT_BSTR) {
        const auto* from = static_cast<const BSTR*>(array->pvData);
        auto* to = static_cast<BSTR*>(made->pvData);
        for (std::size_t i = 0; i < count; ++i) {
            // A null text stays null in the copy, whose slots were zeroed at creation.
            if (!from[i])
                continue;
            to[i] = SysAllocStringLen(from[i], SysStringLen(from[i]));
            if (!to[i]) {
                // Frees the texts copied so far; the remaining slots are still null.
                SafeArrayDestroy(made);
                return E_OUTOFMEMORY;
            }
        }
    } else if (count > 0) {
        std::memcpy(made->pvData, array->pvData, count * array->cbElements);
    }
    *copy = made;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = BlockOf(array)->Vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions are numbered from 1.
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
    *bound = static_cast<LONG>(std::int64_t{b.lLbound} + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // Every access must be matched by SafeArrayUnaccessData; until then SafeArrayDestroy answers
    // DISP_E_ARRAYISLOCKED.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // An unmatched unaccess leaves the count at 0.
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    std::size_t index = 0;
    if (!ElementIndex(array, indices, index))
        return DISP_E_BADINDEX;
    if (array->fFeatures & FADF_BSTR) {
        const BSTR text = static_cast<BSTR*>(array->pvData)[index];
        // The caller owns the copy; a null element gives null.
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        if (text && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
        return S_OK;
    }
    std::memcpy(value, static_cast<char*>(array->pvData) + index * array->cbElements, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    if (!array || !indices)
        return E_INVALIDARG;
    std::size_t index = 0;
    if (!ElementIndex(array, indices, index))
        return DISP_E_BADINDEX;
    if (array->fFeatures & FADF_BSTR) {
        // For a text array, value is taken as the BSTR itself, not a pointer to one, since its
        // length is read with SysStringLen. Null empties the slot.
        const auto* text = static_cast<const OLECHAR*>(value);
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(const_cast<OLECHAR*>(text))) : nullptr;
        if (text && !copy)
            return E_OUTOFMEMORY;
        BSTR& slot = static_cast<BSTR*>(array->pvData)[index];
        // The old text is freed only after the copy exists, so a failed copy leaves the slot
        // unchanged.
        SysFreeString(slot);
        slot = copy;
        return S_OK;
    }
    if (!value)
        return E_INVALIDARG;
    // For other types, cbElements bytes are copied from value.
    std::memcpy(static_cast<char*>(array->pvData) + index * array->cbElements, value, array->cbElements);
    return S_OK;
}
