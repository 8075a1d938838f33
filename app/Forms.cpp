#include "app/Forms.h"

#include "app/Fmmain.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"

TfFitOpt* fFitOpt = nullptr;
TfGraphOpt* fGraphOpt = nullptr;
TfDistDetails* fDistDetails = nullptr;
TfRand* fRand = nullptr;
TfDistGal* fDistGal = nullptr;
TfDistProp* fDistProp = nullptr;
TfGeneralOpt* fGeneralOpt = nullptr;
TfDistView* fDistView = nullptr;

void CreateForms()
{
    fMain = new TfMain;
    fFitOpt = new TfFitOpt(fMain);
    fGraphOpt = new TfGraphOpt(fMain);
    fProgr = new TfProgr(fMain);
    fDistDetails = new TfDistDetails;
    fRand = new TfRand(fMain);
    fDistGal = new TfDistGal(fMain);
    fDistProp = new TfDistProp(fMain);
    fGeneralOpt = new TfGeneralOpt(fMain);
    fDistView = new TfDistView(fMain);
    fMain->WireCallbacks();
}

void DestroyForms()
{
    delete fDistView;
    delete fGeneralOpt;
    delete fDistProp;
    delete fDistGal;
    delete fRand;
    delete fDistDetails;
    delete fProgr;
    delete fGraphOpt;
    delete fFitOpt;
    delete fMain;
    fDistView = nullptr;
    fGeneralOpt = nullptr;
    fDistProp = nullptr;
    fDistGal = nullptr;
    fRand = nullptr;
    fDistDetails = nullptr;
    fProgr = nullptr;
    fGraphOpt = nullptr;
    fFitOpt = nullptr;
    fMain = nullptr;
}
