// The per-distribution worksheet functions: one value of a family's function, statistic or
// random variate for plain numbers, answered in the calling thread's result record.
#pragma once

#include <string>

#include "addin32/FamilyTable.h"
#include "distributions/DistBase.h"
#include "platform/xll/XlCall.h"

// Name suffix of a kind ("Pdf", "CHaz", ...).
const char* WsKindSuffix(TWsKind kind);
// TStatCode of a kind.
int WsKindCode(TWsKind kind);
// Whether the kind takes x or p in front of the parameters.
bool WsKindHasPoint(TWsKind kind);
// Whether the family exports the kind (the statistics only where the table says so).
bool WsFamilyExports(const TWsFamily& family, TWsKind kind);

// The calling thread's result record; the next call on the thread overwrites it.
XLOPER* ResultRecord();
// The number in the record, or #VALUE! for one that is not finite (HostNumber).
XLOPER* AnswerNumber(double value);
XLOPER* AnswerValueError();

// One worksheet function: params holds the family's parameter count values; point is x or p
// and ignored by the kinds without one. The engine computes with integer parameters floored, the
// random variates included, and any failure answers #VALUE!.
XLOPER* EvaluateWorksheetFunction(int id, TWsKind kind, double point, const double* params);

