#include "platform/com/Com.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "platform/com/SafeArray.h"

std::string GuidToString(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads count hexadecimal digits at text[at].
bool ReadHex(std::string_view text, std::size_t at, int count, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigit(text[at + static_cast<std::size_t>(i)]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

}  // namespace

bool GuidFromString(std::string_view text, GUID& guid)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return false;
    GUID read{};
    std::uint32_t value = 0;
    if (!ReadHex(text, 1, 8, value))
        return false;
    read.Data1 = value;
    if (!ReadHex(text, 10, 4, value))
        return false;
    read.Data2 = static_cast<std::uint16_t>(value);
    if (!ReadHex(text, 15, 4, value))
        return false;
    read.Data3 = static_cast<std::uint16_t>(value);
    static constexpr std::size_t ByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, ByteAt[i], 2, value))
            return false;
        read.Data4[i] = static_cast<std::uint8_t>(value);
    }
    guid = read;
    return true;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The length in bytes, as a 32-bit count, sits in front of the characters.
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    if (bytes > 0xFFFFFFFFu - 8)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto stored = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &stored, sizeof stored);
    auto* characters = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
    if (text)
        std::memcpy(characters, text, bytes);
    else
        std::memset(characters, 0, bytes);
    characters[length] = 0;
    return characters;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(std::uint32_t), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

BSTR BstrFromText(std::string_view text)
{
    const std::u16string wide = Utf8ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string TextFromBstr(BSTR text)
{
    return text ? Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : std::string();
}

void VariantInit(VARIANT* value)
{
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if ((value->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
        // An array still being read stays with the variant.
        const HRESULT hr = SafeArrayDestroy(value->parray);
        if (!Succeeded(hr))
            return hr;
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    VariantClear(target);
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && source->parray) {
        const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
        if (!Succeeded(hr))
            return hr;
    }
    *target = copy;
    return S_OK;
}

bool VariantToDouble(const VARIANT& value, double& number)
{
    if (value.vt & VT_BYREF) {
        if (!value.pdblVal)
            return false;
        switch (value.vt & ~VT_BYREF) {
        case VT_R8: number = *value.pdblVal; return true;
        case VT_R4: number = *value.pfltVal; return true;
        case VT_I2: number = *value.piVal; return true;
        case VT_I4: number = *value.plVal; return true;
        case VT_INT: number = *value.pintVal; return true;
        case VT_UI1: number = *value.pbVal; return true;
        case VT_BOOL: number = *value.pboolVal ? -1.0 : 0.0; return true;
        case VT_VARIANT:
            return value.pvarVal->vt != (VT_VARIANT | VT_BYREF) && VariantToDouble(*value.pvarVal, number);
        default: return false;
        }
    }
    switch (value.vt) {
    case VT_R8: number = value.dblVal; return true;
    case VT_R4: number = value.fltVal; return true;
    case VT_I2: number = value.iVal; return true;
    case VT_I4: number = value.lVal; return true;
    case VT_INT: number = value.intVal; return true;
    case VT_UI1: number = value.bVal; return true;
    case VT_BOOL: number = value.boolVal ? -1.0 : 0.0; return true;
    default: return false;
    }
}

namespace {

// Rounded to the nearest integer, halves to even; false out of the int range.
bool DoubleToInt(double real, int& number)
{
    real = std::nearbyint(real);
    if (!(real >= std::numeric_limits<int>::min() && real <= std::numeric_limits<int>::max()))
        return false;
    number = static_cast<int>(real);
    return true;
}

// The power of ten of the leading digit of a number text that from_chars took whole but could not
// hold: above 0 for a number too large, below 0 for one too small.
long LeadingPowerOfTen(std::string_view text)
{
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long power = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        for (char c : digits)
            power = std::min(power * 10 + (c - '0'), 1L << 20);
        if (negative)
            power = -power;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return 0;
    return power + (first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point));
}

// A number written as [sign] digits [. digits] [e [sign] digits], with at least one digit before
// the exponent; blanks around it do not count. Digit grouping is not read, so that a text with a
// comma is refused rather than read as another number.
HRESULT InvariantNumber(std::string_view text, double& number)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return DISP_E_TYPEMISMATCH;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return DISP_E_TYPEMISMATCH;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return DISP_E_TYPEMISMATCH;
    if (error == std::errc::result_out_of_range && LeadingPowerOfTen(text) > 0)
        return DISP_E_OVERFLOW;
    if (error != std::errc() || !std::isfinite(value))
        return DISP_E_TYPEMISMATCH;
    number = negative ? -value : value;
    return S_OK;
}

}  // namespace

HRESULT VariantChangeToDouble(const VARIANT& value, double& number)
{
    const VARTYPE type = value.vt & ~VT_BYREF;
    if (value.vt == VT_EMPTY) {
        number = 0.0;
        return S_OK;
    }
    if (type == VT_BSTR) {
        const BSTR* text = value.vt & VT_BYREF ? value.pbstrVal : &value.bstrVal;
        return text != nullptr ? InvariantNumber(TextFromBstr(*text), number) : DISP_E_TYPEMISMATCH;
    }
    if (value.vt == (VT_VARIANT | VT_BYREF)) {
        if (value.pvarVal == nullptr || value.pvarVal->vt == (VT_VARIANT | VT_BYREF))
            return DISP_E_TYPEMISMATCH;
        return VariantChangeToDouble(*value.pvarVal, number);
    }
    return VariantToDouble(value, number) ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT VariantChangeToInt(const VARIANT& value, int& number)
{
    double real = 0.0;
    if (const HRESULT hr = VariantChangeToDouble(value, real); !Succeeded(hr))
        return hr;
    return DoubleToInt(real, number) ? S_OK : DISP_E_OVERFLOW;
}

bool VariantToInt(const VARIANT& value, int& number)
{
    double real = 0.0;
    if (!VariantToDouble(value, real))
        return false;
    return DoubleToInt(real, number);
}
