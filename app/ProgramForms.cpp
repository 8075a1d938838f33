/*
 * Creates the program's forms in a fixed order, including the input-data dialog, and frees them in
 * reverse. After creation it links the forms: most dialogs keep their place between showings, the
 * main window gets the fit windows and the two models, and the random-number dialog gets a host
 * that writes into the main window's tables. TMainTables lets that dialog remove a new table that
 * it failed to fill.
 */
#include "app/ProgramForms.h"

#include <initializer_list>

#include "app/Fminputdata.h"
#include "app/Fmmain.h"
#include "app/Frtable.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/WindowPlacement.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"

namespace {

// The main window's data tables as the random-number dialog writes to them.
class TMainTables final : public TRandTableHost {
public:
    bool MainVisible() const override { return fMain && fMain->isVisible(); }
    bool CurrentIsTable() const override { return fMain && fMain->GetCurrentItemKind() == 1; }
    TSheet* TargetSheet(bool newTable) override
    {
        // The current item is remembered so that a failed new table can give focus back to it.
        Previous = fMain->GetCurrentItem();
        TfrmTable* table = newTable ? fMain->NewTable() : fMain->GetCurrentTable();
        Written = table ? table->Item : nullptr;
        return table ? &table->Sheet() : nullptr;
    }
    void TableDone(bool newTable, bool ok) override
    {
        // Only a table made for this run is deleted; a write into an existing table leaves that
        // table in place. The project is marked unsaved either way.
        if (!ok && newTable && Written) {
            fMain->DeleteItem(Written->Node, false);
            fMain->ActivateItem(Previous);
        }
        fMain->SetSaved(false);
    }

private:
    TAppFrame* Previous = nullptr;
    TAppFrame* Written = nullptr;
};

// One host lives for the whole program; fRand keeps a pointer to it.
TMainTables MainTables;

}  // namespace

void CreateForms()
{
    fDataModule = new TfDataModule;
    fMain = new TfMain;
    fFitOpt = new TfFitOpt(fMain);
    fInputData = new TfInputData(fMain);
    fGraphOpt = new TfGraphOpt(fMain);
    fProgr = new TfProgr;
    fAbout = new TfAbout(fMain);
    fDistDetails = new TfDistDetails;
    fRand = new TfRand(fMain);
    fDistGal = new TfDistGal(fMain);
    fDistProp = new TfDistProp(fMain);
    fGeneralOpt = new TfGeneralOpt(fMain);
    fDistView = new TfDistView(fMain);
    // Every dialog except fDistDetails is listed here.
    for (QWidget* dialog : std::initializer_list<QWidget*>{fFitOpt, fInputData, fGraphOpt, fProgr, fAbout, fRand,
                                                          fDistGal, fDistProp, fGeneralOpt, fDistView})
        KeepPlaceBetweenShowings(*dialog);
    // The wiring and the links below need every form to exist already.
    fMain->WireCallbacks();
    fMain->SetFitWindows({fDistGal, fDistProp, fRand, fDistView, fGraphOpt}, &fFitOpt->Model, &fGraphOpt->Model);
    fRand->Tables = &MainTables;
    // The lambda uses the global fRand, which stays set until DestroyForms frees it.
    QObject::connect(fMain->ToolsGenRand, &QAction::triggered, fRand, [] { fRand->ShowModal(); });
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
    destroy(fInputData);
    destroy(fFitOpt);
    destroy(fMain);
    destroy(fDataModule);
}
