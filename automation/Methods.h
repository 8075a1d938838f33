// What the methods of IQuorvaneXL compute, and the table of functions that reaches them.
#pragma once

#include "hosted/MethodTable.h"
#include "platform/com/Com.h"

namespace QuorvaneXL {

// Evaluates distribution method `index` (1 ... MethodCount - 1) on its inputs (x or p first where
// the kind takes one, then the family's parameters). S_OK with the value in *result, or
// E_INVALIDARG with *result untouched, also for a value that is not finite (HostNumber);
// E_OUTOFMEMORY when no distribution object can be made.
HRESULT Evaluate(int index, const double* inputs, double* result);
// Seeds the shared generator; 0 takes a seed from the clock.
HRESULT Randomize(int seed);

// The 670 method entries in order, each taking the object first; the object's table of
// functions continues with them after IDispatch's seven.
using TMethodEntry = void (*)();
const std::array<TMethodEntry, MethodCount>& MethodEntries();

}  // namespace QuorvaneXL
