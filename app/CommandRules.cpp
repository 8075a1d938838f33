/*
 * Derives the enabled commands from the item in view. For example, a fit showing its graph page
 * targets export and print at the graph and enables copy and zoom, while a fit on its result page,
 * or a result text, targets the results and enables select all.
 */
#include "app/CommandRules.h"

TCommandStates CommandStates(const TCommandContext& context)
{
    const bool table = context.ItemKind == 1;
    const bool fit = context.ItemKind == 2;
    const bool graph = fit && context.GraphPage;
    const bool results = (fit && !context.GraphPage) || context.ItemKind == 3;
    const TFileTarget target = graph ? TFileTarget::Graph : results ? TFileTarget::Results : TFileTarget::None;

    TCommandStates states;
    states.Export = target;
    // Without a printer, general print and the print-item commands are disabled, while export
    // still follows the target.
    states.Print = context.PrinterInstalled ? target : TFileTarget::None;
    states.PrintItems = context.PrinterInstalled;
    states.Undo = table && context.CanUndo;
    states.Redo = table && context.CanRedo;
    states.TableEdit = table;
    states.Copy = table || results || graph;
    states.CopyGraphHint = graph;
    states.SelectAll = table || results;
    states.RenameDelete = context.HasCurrentNode;
    states.RenameDeletePopup = context.SelectedHasParent;
    states.Zoom = graph;
    return states;
}
