/*
 * Creates the program's forms in one fixed order and frees them in the reverse order. The data
 * module and the main window come first, so the dialogs built after them can be given fMain as
 * their owner; only fDistDetails is made without one. Each global pointer stays null until its
 * form is made, and it is set back to null as its form is freed.
 */
#include "app/Forms.h"

#include "app/Fmabout.h"
#include "app/Fmdatamodule.h"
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
    fDataModule = new TfDataModule;
    fMain = new TfMain;
    fFitOpt = new TfFitOpt(fMain);
    fGraphOpt = new TfGraphOpt(fMain);
    fProgr = new TfProgr(fMain);
    fAbout = new TfAbout(fMain);
    fDistDetails = new TfDistDetails;
    fRand = new TfRand(fMain);
    fDistGal = new TfDistGal(fMain);
    fDistProp = new TfDistProp(fMain);
    fGeneralOpt = new TfGeneralOpt(fMain);
    fDistView = new TfDistView(fMain);
    // Runs only after every form above exists, so whatever it connects already has its object.
    fMain->WireCallbacks();
}

void DestroyForms()
{
    // Each pointer is cleared at once: the windows freed later must not reach a freed one.
    auto destroy = [](auto*& form) {
        delete form;
        form = nullptr;
    };
    destroy(fDistView);
    destroy(fGeneralOpt);
    destroy(fDistProp);
    destroy(fDistGal);
    destroy(fRand);
    destroy(fDistDetails);
    destroy(fAbout);
    destroy(fProgr);
    destroy(fGraphOpt);
    destroy(fFitOpt);
    destroy(fMain);
    destroy(fDataModule);
}
