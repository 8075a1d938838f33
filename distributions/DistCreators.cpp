#include "distributions/DistFactory.h"
#include "distributions/families/DistBernoulli.h"
#include "distributions/families/DistBeta.h"
#include "distributions/families/DistBinomial.h"
#include "distributions/families/DistBurr.h"
#include "distributions/families/DistCauchy.h"
#include "distributions/families/DistChiSqr.h"
#include "distributions/families/DistDUniform.h"
#include "distributions/families/DistDagum.h"
#include "distributions/families/DistErlang.h"
#include "distributions/families/DistErrFunc.h"
#include "distributions/families/DistError.h"
#include "distributions/families/DistExp.h"
#include "distributions/families/DistF.h"
#include "distributions/families/DistFatigueLife.h"
#include "distributions/families/DistFrechet.h"
#include "distributions/families/DistGamma.h"
#include "distributions/families/DistGenExtreme.h"
#include "distributions/families/DistGenGamma.h"
#include "distributions/families/DistGenLogistic.h"
#include "distributions/families/DistGenPareto.h"
#include "distributions/families/DistGeometric.h"
#include "distributions/families/DistGumbelMax.h"
#include "distributions/families/DistGumbelMin.h"
#include "distributions/families/DistHypergeom.h"
#include "distributions/families/DistHypersecant.h"
#include "distributions/families/DistInvGaussian.h"
#include "distributions/families/DistJohnsonSB.h"
#include "distributions/families/DistJohnsonSU.h"
#include "distributions/families/DistKumaraswamy.h"
#include "distributions/families/DistLaplace.h"
#include "distributions/families/DistLevy.h"
#include "distributions/families/DistLogGamma.h"
#include "distributions/families/DistLogLogistic.h"
#include "distributions/families/DistLogPearson3.h"
#include "distributions/families/DistLogarithmic.h"
#include "distributions/families/DistLogistic.h"
#include "distributions/families/DistLognormal.h"
#include "distributions/families/DistNakagami.h"
#include "distributions/families/DistNegBinomial.h"
#include "distributions/families/DistNormal.h"
#include "distributions/families/DistPareto.h"
#include "distributions/families/DistPareto2.h"
#include "distributions/families/DistPearson5.h"
#include "distributions/families/DistPearson6.h"
#include "distributions/families/DistPert.h"
#include "distributions/families/DistPhasedBiExp.h"
#include "distributions/families/DistPhasedBiWeib.h"
#include "distributions/families/DistPoisson.h"
#include "distributions/families/DistPowerFunc.h"
#include "distributions/families/DistRayleigh.h"
#include "distributions/families/DistReciprocal.h"
#include "distributions/families/DistRice.h"
#include "distributions/families/DistStudent.h"
#include "distributions/families/DistTriangular.h"
#include "distributions/families/DistUniform.h"
#include "distributions/families/DistWakeby.h"
#include "distributions/families/DistWeibull.h"

// A family's entry becomes NewDist<TDistXxx> (its header included above) once its class exists.
const TDistCreator DistCreators[DistCount + 1] = {
    nullptr,  // no family
    NewDist<TDistExp>,  // 1 Exponential
    NewDist<TDistGamma>,  // 2 Gamma
    NewDist<TDistLognormal>,  // 3 Lognormal
    NewDist<TDistNormal>,  // 4 Normal
    NewDist<TDistWeibull>,  // 5 Weibull
    NewDist<TDistPhasedBiExp>,  // 6 Phased Bi-Exponential
    NewDist<TDistPhasedBiWeib>,  // 7 Phased Bi-Weibull
    NewDist<TDistBeta>,  // 8 Beta
    NewDist<TDistUniform>,  // 9 Uniform
    NewDist<TDistChiSqr>,  // 10 Chi-Squared
    NewDist<TDistRayleigh>,  // 11 Rayleigh
    NewDist<TDistStudent>,  // 12 Student's t
    NewDist<TDistGumbelMax>,  // 13 Gumbel Max
    NewDist<TDistGumbelMin>,  // 14 Gumbel Min
    NewDist<TDistLaplace>,  // 15 Laplace
    NewDist<TDistWakeby>,  // 16 Wakeby
    NewDist<TDistLogistic>,  // 17 Logistic
    NewDist<TDistErlang>,  // 18 Erlang
    NewDist<TDistInvGaussian>,  // 19 Inv. Gaussian
    NewDist<TDistPareto>,  // 20 Pareto
    NewDist<TDistTriangular>,  // 21 Triangular
    NewDist<TDistGenPareto>,  // 22 Gen. Pareto
    NewDist<TDistGenExtreme>,  // 23 Gen. Extreme Value
    NewDist<TDistPert>,  // 24 Pert
    NewDist<TDistGenLogistic>,  // 25 Gen. Logistic
    NewDist<TDistErrFunc>,  // 26 Error Function
    NewDist<TDistCauchy>,  // 27 Cauchy
    NewDist<TDistPowerFunc>,  // 28 Power Function
    NewDist<TDistLogLogistic>,  // 29 Log-Logistic
    NewDist<TDistJohnsonSB>,  // 30 Johnson SB
    NewDist<TDistJohnsonSU>,  // 31 Johnson SU
    NewDist<TDistFrechet>,  // 32 Frechet
    NewDist<TDistPoisson>,  // 33 Poisson
    NewDist<TDistGeometric>,  // 34 Geometric
    NewDist<TDistNegBinomial>,  // 35 Neg. Binomial
    NewDist<TDistBinomial>,  // 36 Binomial
    NewDist<TDistDUniform>,  // 37 D. Uniform
    NewDist<TDistHypergeom>,  // 38 Hypergeometric
    NewDist<TDistLogarithmic>,  // 39 Logarithmic
    NewDist<TDistBernoulli>,  // 40 Bernoulli
    NewDist<TDistFatigueLife>,  // 41 Fatigue Life
    NewDist<TDistF>,  // 42 F
    NewDist<TDistBurr>,  // 43 Burr
    NewDist<TDistDagum>,  // 44 Dagum
    NewDist<TDistError>,  // 45 Error
    NewDist<TDistGenGamma>,  // 46 Gen. Gamma
    NewDist<TDistHypersecant>,  // 47 Hypersecant
    NewDist<TDistKumaraswamy>,  // 48 Kumaraswamy
    NewDist<TDistLevy>,  // 49 Levy
    NewDist<TDistLogGamma>,  // 50 Log-Gamma
    NewDist<TDistLogPearson3>,  // 51 Log-Pearson 3
    NewDist<TDistNakagami>,  // 52 Nakagami
    NewDist<TDistPareto2>,  // 53 Pareto 2
    NewDist<TDistPearson5>,  // 54 Pearson 5
    NewDist<TDistPearson6>,  // 55 Pearson 6
    NewDist<TDistReciprocal>,  // 56 Reciprocal
    NewDist<TDistRice>,  // 57 Rice
};
