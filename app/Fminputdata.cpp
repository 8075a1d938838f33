/*
 * Lets the user pick which table column holds the sample's values and, when weighting is on, which
 * column holds their densities or counts. SetTables builds a tree with one node per table and,
 * under it, one node per column that has at least one filled cell; each node carries its table
 * pointer and, on column nodes, the sheet column index. The sample button, a double-click and
 * drops onto the two fields all go through TakeSelected, which copies the tree's current column
 * node into a field and records its table and column. SetTables has to run before PresetTable,
 * because PresetTable searches the nodes that SetTables made. After exec, the caller reads the
 * picks through the getters.
 */
#include "app/Fminputdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Frtable.h"
#include "forms/AccessKeys.h"
#include "forms/AppFrame.h"
#include "forms/Fmdatamodule.h"
#include "forms/ProjectState.h"
#include "forms/QtText.h"
#include "services/LangDef.h"
#include "services/SheetCells.h"
#include "services/Shell.h"

TfInputData* fInputData = nullptr;

namespace {

// Table nodes and column nodes both hold their table's pointer as an integer in this role.
constexpr int TableRole = Qt::UserRole;
// Only column nodes hold this role. It is the column's index in the sheet, not its position among
// the node's children, because empty columns get no node. For example, if column 1 is empty, the
// node for column 2 is the second child and still holds 2.
constexpr int ColumnRole = Qt::UserRole + 1;

// Reads back the pointer that SetTables stored. It works on table nodes and on column nodes alike.
TfrmTable* TableOfNode(const QTreeWidgetItem* node)
{
    return reinterpret_cast<TfrmTable*>(node->data(0, TableRole).value<quintptr>());
}

// The pictures of table and column nodes; a table shows the project tree's table picture.
QIcon TableIcon()
{
    // The picture is used only when the data module exists and the index lies within its image
    // list; otherwise the node gets an empty icon.
    if (fDataModule && imgTable < fDataModule->MenuImages.size())
        return fDataModule->MenuImages[imgTable];
    return {};
}

QIcon ColumnIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
}

// A frame without an item gives an empty name, so the tree node and the shown "table:column" text
// then start with nothing.
std::string TableName(const TfrmTable* table)
{
    return table->Item ? table->Item->Name : std::string();
}

}  // namespace

// The widgets are created here without a parent. The layouts built below make them children of the
// dialog.
TfInputData::TfInputData(QWidget* owner)
    : QDialog(owner),
      pTitle(new QLabel),
      lAvailTables(new QLabel),
      treeTables(new QTreeWidget),
      cbSelRows(new QCheckBox),
      btnSample(new QPushButton(">")),
      btnDensity(new QPushButton(">")),
      grpDomain(new QGroupBox),
      radioCont(new QRadioButton),
      radioDisc(new QRadioButton),
      grpData(new QGroupBox),
      lSample(new QLabel),
      editRaw(new QLineEdit),
      cbDensity(new QCheckBox),
      editDensity(new QLineEdit),
      btnHelp(new QPushButton),
      btnCancel(new QPushButton),
      btnOk(new QPushButton("OK"))
{
    setObjectName("fInputData");
    pTitle->setAutoFillBackground(true);
    pTitle->setContentsMargins(8, 6, 8, 6);
    treeTables->setHeaderHidden(true);
    // Both fields are read only. Text reaches them only through the buttons, a double-click or a
    // drop, so each shown name always matches a recorded table and column.
    editRaw->setReadOnly(true);
    editDensity->setReadOnly(true);
    radioCont->setChecked(true);
    btnOk->setDefault(true);

    auto* domain = new QVBoxLayout(grpDomain);
    domain->addWidget(radioCont);
    domain->addWidget(radioDisc);
    auto* data = new QGridLayout(grpData);
    data->addWidget(lSample, 0, 0, 1, 2);
    data->addWidget(btnSample, 1, 0);
    data->addWidget(editRaw, 1, 1);
    data->addWidget(cbDensity, 2, 0, 1, 2);
    data->addWidget(btnDensity, 3, 0);
    data->addWidget(editDensity, 3, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(grpDomain);
    right->addWidget(grpData);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(lAvailTables);
    left->addWidget(treeTables, 1);
    left->addWidget(cbSelRows);
    auto* panel = new QHBoxLayout;
    panel->addLayout(left, 1);
    panel->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pTitle);
    layout->addLayout(panel, 1);
    layout->addLayout(buttons);

    connect(btnSample, &QPushButton::clicked, this, &TfInputData::btnSampleClick);
    connect(btnDensity, &QPushButton::clicked, this, &TfInputData::btnDensityClick);
    connect(btnOk, &QPushButton::clicked, this, &TfInputData::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfInputData::btnHelpClick);
    connect(cbDensity, &QCheckBox::clicked, this, &TfInputData::cbDensityClick);
    connect(radioCont, &QRadioButton::toggled, this, &TfInputData::radioContClick);
    // A double-click takes the node for the values, the same as the sample button. On a table node
    // TakeSelected does nothing, so the tree just expands or collapses it.
    connect(treeTables, &QTreeWidget::itemDoubleClicked, this, [this] { btnSampleClick(); });
    // The tree only starts drags. The two fields never read the drag's data: eventFilter takes the
    // tree's current node instead.
    treeTables->setDragEnabled(true);
    treeTables->setDragDropMode(QAbstractItemView::DragOnly);
    for (QLineEdit* edit : {editRaw, editDensity}) {
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
    }
    // By default the OK checks show an information box; this function can be replaced.
    ShowMessage = [](const std::string& text) { ShowInfoMessage(text, 0); };
    // Runs last: it fills the text members that the click handlers use, then calls radioContClick
    // and cbDensityClick so the labels match the initial states.
    ApplyLanguage();
}

void TfInputData::ApplyLanguage()
{
    setWindowTitle(QLangText("fInputData", "CAPTION"));
    pTitle->setText(QLangText("fInputData", "TITLE"));
    QFont bold = pTitle->font();
    bold.setBold(true);
    pTitle->setFont(bold);
    {
        QPalette palette = pTitle->palette();
        const QColor window = palette.color(QPalette::Base);
        // The title strip gets a background that mixes the base and button colours, and text that
        // leans slightly toward the base colour.
        palette.setColor(QPalette::Window, BlendedColor(window, palette.color(QPalette::Button), 0.15));
        palette.setColor(QPalette::WindowText, BlendedColor(palette.color(QPalette::WindowText), window, 0.1));
        pTitle->setPalette(palette);
    }
    btnHelp->setText(QLangText("Buttons", "HELP"));
    btnCancel->setText(QLangText("Buttons", "CANCEL"));
    lAvailTables->setText(QLangText("fInputData", "AVAIL_TABLES"));
    grpDomain->setTitle(QLangText("fInputData", "DATA_DOMAIN"));
    radioCont->setText(QLangText("Common", "CONT_DOM"));
    radioDisc->setText(QLangText("Common", "DISC_DOM"));
    cbSelRows->setText(QLangText("fInputData", "ANALYZE_SEL"));
    for (QPushButton* button : {btnSample, btnDensity})
        button->setToolTip(QLangText("fInputData", "BTN_SEL_H1"));
    // These texts are kept as strings because the domain and weighting handlers and the OK checks
    // format them later, each time they run.
    SampleDataText = LangText("fInputData", "SAMPLE_DATA");
    SpecFieldText = LangText("fInputData", "SPEC_FIELD");
    DiffFieldText = LangText("fInputData", "DIFF_FIELD");
    const std::string values = LangText("Common", "X_VALUES") + ":";
    // One prefix is formatted three ways: with "X" for the values label, and with the COUNT or
    // DENSITY word for the weighting check box.
    XValuesText = FormatText(values, "X");
    CountValuesText = FormatText(values, LangText("Common", "COUNT"));
    DensityValuesText = FormatText(values, LangText("Common", "DENSITY"));
    radioContClick();
    cbDensityClick();
    AssignAccessKeys(*this);
}

// Both picks are reset first. The table pointers they held belonged to the previous list and may
// no longer exist.
void TfInputData::SetTables(std::vector<TfrmTable*> tables)
{
    Tables = std::move(tables);
    SampleTableFrame = WeightTableFrame = nullptr;
    SampleColumnIndex = WeightColumnIndex = 0;
    treeTables->clear();
    editRaw->clear();
    editDensity->clear();
    for (TfrmTable* table : Tables) {
        auto* tableNode = new QTreeWidgetItem(treeTables, {Q(TableName(table))});
        tableNode->setData(0, TableRole, QVariant::fromValue(reinterpret_cast<quintptr>(table)));
        tableNode->setIcon(0, TableIcon());
        const TSheet& sheet = table->Sheet();
        const std::vector<std::string> names = GetSheetColumnNames(sheet);
        // Only columns with at least one non-empty content cell get a node. The inner loop stops
        // at the first filled cell it finds.
        for (int column = 0; column < static_cast<int>(names.size()); ++column) {
            bool filled = false;
            for (int row = 0; row < sheet.ContentRowCount() && !filled; ++row)
                filled = !sheet.CellText(column, row).empty();
            if (!filled)
                continue;
            auto* columnNode = new QTreeWidgetItem(tableNode, {Q(names[column])});
            columnNode->setData(0, TableRole, QVariant::fromValue(reinterpret_cast<quintptr>(table)));
            columnNode->setData(0, ColumnRole, column);
            columnNode->setIcon(0, ColumnIcon());
        }
    }
    // The tree starts collapsed. When the first table has a usable column, that column is taken
    // for the values, and with weighting on its next sibling is taken for the weights.
    treeTables->collapseAll();
    if (treeTables->topLevelItemCount() > 0 && treeTables->topLevelItem(0)->childCount() > 0)
        SelectColumn(treeTables->topLevelItem(0)->child(0));
}

void TfInputData::PresetTable(TfrmTable* table)
{
    // If five or more rows are selected, "selected rows only" is ticked; otherwise it is unticked.
    // For example, rows 3 to 7 give 7-3+1 = 5 and tick it, while a single cell gives 1 and unticks
    // it.
    const TSheetRect selection = table->Sheet().Selection();
    cbSelRows->setChecked(selection.Bottom - selection.Top + 1 >= 5);
    treeTables->collapseAll();
    // Expands the node of this table and takes the column that is active in the table. If the
    // active column is empty it has no node, and the picks that SetTables made stay.
    for (int i = 0; i < treeTables->topLevelItemCount(); ++i) {
        QTreeWidgetItem* tableNode = treeTables->topLevelItem(i);
        if (TableOfNode(tableNode) != table)
            continue;
        tableNode->setExpanded(true);
        for (int c = 0; c < tableNode->childCount(); ++c)
            if (tableNode->child(c)->data(0, ColumnRole).toInt() == table->GetActiveColumn()) {
                SelectColumn(tableNode->child(c));
                return;
            }
        return;
    }
}

void TfInputData::SelectColumn(QTreeWidgetItem* node)
{
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : -1;
    // The weight column is taken first and the value column last, because TakeSelected reads the
    // tree's current item. This order leaves the values column as the current item. If the node is
    // the last child, no sibling exists, so the weight field is cleared.
    if (cbDensity->isChecked() && parent && index + 1 < parent->childCount()) {
        treeTables->setCurrentItem(parent->child(index + 1));
        btnDensityClick();
    } else {
        editDensity->clear();
    }
    treeTables->setCurrentItem(node);
    btnSampleClick();
}

void TfInputData::TakeSelected(bool weights)
{
    QTreeWidgetItem* node = treeTables->currentItem();
    // Does nothing when nothing is selected or when a table node (which has no parent) is
    // selected.
    if (!node || !node->parent())
        return;
    TfrmTable* table = TableOfNode(node);
    const int column = node->data(0, ColumnRole).toInt();
    // The field shows "table:column", for example "Table1:Height".
    const QString shown = Q(TableName(table)) + ":" + node->text(0);
    if (weights) {
        editDensity->setText(shown);
        WeightTableFrame = table;
        WeightColumnIndex = column;
    } else {
        editRaw->setText(shown);
        SampleTableFrame = table;
        SampleColumnIndex = column;
    }
}

void TfInputData::btnSampleClick()
{
    TakeSelected(false);
}

void TfInputData::btnDensityClick()
{
    TakeSelected(true);
}

void TfInputData::btnOkClick()
{
    // The checks apply only with weighting on. The weight field must be filled and must name a
    // different column from the values; the same column index in two different tables passes.
    if (cbDensity->isChecked()) {
        // The word in the message follows the domain: density for continuous data, count for
        // discrete data.
        const std::string weightName = LangText("Common", radioCont->isChecked() ? "DENSITY" : "COUNT");
        if (editDensity->text().isEmpty()) {
            ShowMessage(FormatText(SpecFieldText, weightName));
            return;
        }
        if (SampleTableFrame == WeightTableFrame && SampleColumnIndex == WeightColumnIndex) {
            ShowMessage(FormatText(DiffFieldText, weightName));
            return;
        }
    }
    accept();
}

void TfInputData::btnHelpClick()
{
    if (OnHelpPage)
        OnHelpPage("/html/analyses/input_data.html");
}

void TfInputData::cbDensityClick()
{
    editDensity->setEnabled(cbDensity->isChecked());
    btnDensity->setEnabled(cbDensity->isChecked());
    // With weighting on, the first field holds x values; without weighting, it holds the sample
    // data itself.
    lSample->setText(Q(cbDensity->isChecked() ? XValuesText : SampleDataText));
    AssignAccessKeys(*this);
}

void TfInputData::radioContClick()
{
    cbDensity->setText(Q(radioCont->isChecked() ? DensityValuesText : CountValuesText));
    AssignAccessKeys(*this);
}

bool TfInputData::Continuous() const
{
    return radioCont->isChecked();
}

bool TfInputData::Weighted() const
{
    return cbDensity->isChecked();
}

bool TfInputData::SelectedRowsOnly() const
{
    return cbSelRows->isChecked();
}

bool TfInputData::eventFilter(QObject* watched, QEvent* event)
{
    // Only drag-enter, drag-move and drop events on the two fields are handled here. Every other
    // event goes to the base filter.
    const bool onEdit = watched == editRaw || watched == editDensity;
    const auto type = event->type();
    if (!onEdit || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QDialog::eventFilter(watched, event);
    // Only a column of the tree may be dropped, and only while its field is enabled.
    auto* drop = static_cast<QDropEvent*>(event);
    const QTreeWidgetItem* node = treeTables->currentItem();
    // A drag is accepted only when it comes from this dialog's tree, the tree's current node is a
    // column, and the target field is enabled. This keeps the weight field, which is disabled
    // without weighting, from taking a column.
    const bool column = drop->source() == treeTables && node && node->parent() &&
                        static_cast<QWidget*>(watched)->isEnabled();
    if (!column) {
        // Returning true after ignoring the event keeps the line edit's own text-drop handling
        // from ever seeing the event.
        event->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        TakeSelected(watched == editDensity);
    return true;
}

void TfInputData::keyReleaseEvent(QKeyEvent* event)
{
    // F1 opens the dialog's help page; the key still goes on to the base class.
    if (event->key() == Qt::Key_F1)
        btnHelpClick();
    QDialog::keyReleaseEvent(event);
}
