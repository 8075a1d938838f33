// The factory numbers of the families that several of these test files build, defined once so
// that test files compiled together share them.
#pragma once

inline constexpr int GammaId = 2;
inline constexpr int BetaId = 8;
inline constexpr int TriangularId = 21;
inline constexpr int PertId = 24;
inline constexpr int PowerFuncId = 28;
inline constexpr int LogLogisticId = 29;
inline constexpr int FrechetId = 32;
inline constexpr int BurrId = 43;
inline constexpr int DagumId = 44;
inline constexpr int KumaraswamyId = 48;
inline constexpr int ReciprocalId = 56;
