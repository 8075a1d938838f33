/*
 * Connects a Qt table view to the sheet core in both directions. TSheetModel answers the view
 * straight from the active sheet and grows its counts as content grows. TSpreadSheet builds the
 * view on demand, hears the core's changes and pushes selection, widths, font and header colour
 * into the view. Key filters, view signals and edits carry changes back to the core. The Syncing
 * flag stops each direction from setting off the other.
 */
#include "forms/SpreadSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QStyle>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "services/SheetWorkbook.h"

TSheetCellRef DataEdge(const TSheet& sheet, TSheetCellRef from, int dColumn, int dRow)
{
    // The last index is never below the start, so from beyond the data an arrow pointing further
    // out leaves the cell where it is.
    const int lastColumn = std::max(sheet.ContentColumnCount() - 1, from.Column);
    const int lastRow = std::max(sheet.ContentRowCount() - 1, from.Row);
    const auto inside = [&](TSheetCellRef cell) {
        return cell.Column >= 0 && cell.Row >= 0 && cell.Column <= lastColumn && cell.Row <= lastRow;
    };
    const auto filled = [&](TSheetCellRef cell) { return !sheet.CellText(cell.Column, cell.Row).empty(); };
    const auto next = [&](TSheetCellRef cell) { return TSheetCellRef{cell.Column + dColumn, cell.Row + dRow}; };
    TSheetCellRef cell = from;
    // At the edge of the sheet or of the data, the cell itself is the answer.
    if (!inside(next(cell)))
        return cell;
    // Inside a run, it stops on the run's last filled cell, not one past it.
    if (filled(cell) && filled(next(cell))) {
        while (inside(next(cell)) && filled(next(cell)))
            cell = next(cell);
        return cell;
    }
    // At least one step is taken, stopping on the first filled cell or the last cell inside.
    // Example: rows 0..2 and 5 filled, lastRow 5: from row 2, rows 3 and 4 are passed and row 5 is
    // returned.
    do
        cell = next(cell);
    while (inside(next(cell)) && !filled(cell));
    return cell;
}

QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The whole trimmed text must parse as a finite double; "12 kg", an empty text, "inf" or "nan"
    // come back unchanged.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return text;
    // Precision falls from 15 significant digits, so the first fit keeps the most digits; 'g' may
    // switch to exponent form, as 1.23457e+08 for 123456789 at 6 digits.
    for (int digits = 15; digits >= 1; --digits) {
        const QString shorter = QString::number(value, 'g', digits);
        if (metrics.horizontalAdvance(shorter) <= width)
            return shorter;
    }
    return text;
}

namespace {

// Draws a number that is too long for its column rounded to what fits, as spreadsheets do,
// instead of cut off; the cell keeps its text.
class TSheetDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Enter ends the entry at once rather than on a later pass of the message loop, so that
    // keys typed ahead already go to the next cell.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The SubmitModelCache hint is what the control's closeEditor handler reads as a move
            // down; returning true keeps the key from the editor.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawn text changes; texts that are not numbers come back unchanged.
        if (!option->text.isEmpty()) {
            // The style's focus-frame margin plus one pixel on each side is the inset that styled
            // item text is drawn within.
            const int margin = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
            option->text = FittedNumberText(option->text, option->fontMetrics, option->rect.width() - margin);
        }
    }
};

}  // namespace

// --- TSheetModel ---

TSheetModel::TSheetModel(TSheetBook& book, QObject* parent) : QAbstractTableModel(parent), Book(book)
{
    // Content plus the typing margin, capped at the sheet's limits: 40 content rows give 1040
    // shown rows.
    ShownRows = std::min(Sheet().ContentRowCount() + MarginRows, SheetMaxRows);
    ShownColumns = std::min(Sheet().ContentColumnCount() + MarginColumns, SheetMaxColumns);
}

int TSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ShownRows;
}

int TSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ShownColumns;
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // Display and edit read the same core text, so the editor opens on the full text even
        // where the drawing is rounded.
        const std::string_view text = Sheet().CellText(index.column(), index.row());
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole: {
        // Horizontally always left; centre and justify are both drawn vertically centred.
        Qt::Alignment vertical = Qt::AlignVCenter;
        switch (Book.DefaultStyle().VertAlign) {
        case vaTOP: vertical = Qt::AlignTop; break;
        case vaBOTTOM: vertical = Qt::AlignBottom; break;
        case vaCENTER:
        case vaJUSTIFY: break;
        }
        return static_cast<int>(Qt::AlignLeft | vertical);
    }
    default:
        return {};
    }
}

bool TSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // No dataChanged is emitted here; the view repaints when the core calls the control's
    // CellsChanged.
    const QByteArray text = value.toString().toUtf8();
    Sheet().SetCellText(index.column(), index.row(), std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    return true;
}

Qt::ItemFlags TSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? ColumnName(section) : QString::number(section + 1);
}

QString TSheetModel::ColumnName(int column)
{
    QString name;
    // Bijective base 26 with no zero digit: column 0 gives "A", 25 gives "Z", 26 gives n=27, so
    // 'A' and then n=1, "AA"; 701 gives "ZZ".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

void TSheetModel::Grow()
{
    // Counts only grow here, appended with insert notifications; only Reset can shrink them.
    // Content growing to 1200 rows inserts rows 1040..2199.
    const int rows = std::min(Sheet().ContentRowCount() + MarginRows, SheetMaxRows);
    if (rows > ShownRows) {
        beginInsertRows({}, ShownRows, rows - 1);
        ShownRows = rows;
        endInsertRows();
    }
    const int columns = std::min(Sheet().ContentColumnCount() + MarginColumns, SheetMaxColumns);
    if (columns > ShownColumns) {
        beginInsertColumns({}, ShownColumns, columns - 1);
        ShownColumns = columns;
        endInsertColumns();
    }
}

void TSheetModel::CellsChanged(const TSheetRect& area)
{
    // Grow comes first so that a change past the shown range widens the model before dataChanged
    // names its cells.
    Grow();
    // A change starting beyond the capped range has nothing shown; one starting inside is clipped
    // to the shown bottom and right.
    if (area.Top >= ShownRows || area.Left >= ShownColumns)
        return;
    emit dataChanged(index(area.Top, area.Left),
                     index(std::min(area.Bottom, ShownRows - 1), std::min(area.Right, ShownColumns - 1)),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TSheetModel::Reset()
{
    beginResetModel();
    ShownRows = std::min(Sheet().ContentRowCount() + MarginRows, SheetMaxRows);
    ShownColumns = std::min(Sheet().ContentColumnCount() + MarginColumns, SheetMaxColumns);
    endResetModel();
}

// --- TSpreadSheet ---

TSpreadSheet::TSpreadSheet(QWidget* parent)
    : QWidget(parent), OwnBook(std::make_unique<TSheetBook>()), SheetBook(*OwnBook)
{
    // Only a control with its own book forwards cell changes as CellChange.
    Sheet().SetListener(this);
    Sheet().SetOnCellChange([this](int column, int row) { emit CellChange(column, row); });
}

TSpreadSheet::TSpreadSheet(TSheetBook& book, QWidget* parent) : QWidget(parent), SheetBook(book)
{
    Sheet().SetListener(this);
}

void TSpreadSheet::MakeView()
{
    // Repeated calls do nothing, so View, Model and the first show may all call it.
    if (TableView)
        return;
    TableView = new QTableView(this);
    SheetModel = new TSheetModel(SheetBook, this);
    TableView->setModel(SheetModel);
    TableView->setItemDelegate(new TSheetDelegate(TableView));
    // Enter commits the entry and moves down, as in every spreadsheet.
    connect(TableView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Only the hint sent on Enter moves the cell, clamped to the last shown row.
                if (hint == QAbstractItemDelegate::SubmitModelCache) {
                    const TSheetCellRef at = Sheet().ActiveCell();
                    MoveTo({at.Column, std::min(at.Row + 1, SheetModel->rowCount() - 1)});
                }
            });
    TableView->setWordWrap(false);
    TableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TableView);

    // Keys are caught on the view itself; mouse releases are caught on the viewports of the cells
    // and both headers.
    TableView->installEventFilter(this);
    TableView->viewport()->installEventFilter(this);
    TableView->horizontalHeader()->viewport()->installEventFilter(this);
    TableView->verticalHeader()->viewport()->installEventFilter(this);

    connect(TableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TakeViewSelection(); });
    connect(TableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TakeViewSelection(); });
    connect(TableView->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                // Widths set by ApplyLook run under Syncing and are not written back, so only the
                // user's drags reach the core.
                if (!Syncing)
                    Sheet().SetColumnWidth(column, width);
            });
    connect(SheetModel, &QAbstractItemModel::columnsInserted, this, [this] { ApplyLook(); });

    ApplyLook();
    ShowSelection();
    // A child made after its parent is visible stays hidden until it is shown explicitly.
    if (isVisible())
        TableView->show();
}

QTableView* TSpreadSheet::View() const
{
    const_cast<TSpreadSheet*>(this)->MakeView();
    return TableView;
}

TSheetModel* TSpreadSheet::Model() const
{
    const_cast<TSpreadSheet*>(this)->MakeView();
    return SheetModel;
}

void TSpreadSheet::showEvent(QShowEvent* event)
{
    // The flag is set before MakeView, so the ApplyLook it runs already paints the header colour.
    // The second ApplyLook covers a view made earlier through View or Model.
    if (!EverShown) {
        EverShown = true;
        MakeView();
        ApplyLook();
    }
    QWidget::showEvent(event);
}

TSpreadSheet::~TSpreadSheet()
{
    // The book may outlive the control, so the core must stop calling into it.
    Sheet().SetListener(nullptr);
    if (OwnBook)
        Sheet().SetOnCellChange({});
    // The view and model read the book, which goes before the widget's children would.
    delete TableView;
    delete SheetModel;
}

void TSpreadSheet::Copy(const TSheetRect& area, bool cut)
{
    const std::string text = Sheet().Copy(area, cut);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TSpreadSheet::Paste(TSheetCellRef at)
{
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    Sheet().Paste(at, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void TSpreadSheet::LoadBook(std::string_view image)
{
    LoadBookFromWorkbook(SheetBook, image);
}

TSheetHitKind TSpreadSheet::HitTest(QPoint point) const
{
    if (!TableView)
        return hkOther;
    const auto within = [this, point](const QWidget* widget) {
        // Each part must be visible and contain the point in control coordinates; the corner
        // button and the scroll bars fall through to hkOther.
        return widget->isVisible() && QRect(widget->mapTo(this, QPoint(0, 0)), widget->size()).contains(point);
    };
    if (within(TableView->viewport()))
        return hkCells;
    if (within(TableView->horizontalHeader()))
        return hkColumnHeader;
    if (within(TableView->verticalHeader()))
        return hkRowHeader;
    return hkOther;
}

bool TSpreadSheet::eventFilter(QObject* watched, QEvent* event)
{
    // A handled key is consumed before the view sees it.
    if (watched == TableView && event->type() == QEvent::KeyPress)
        return HandleClipboardKey(static_cast<QKeyEvent*>(event)) || HandleMoveKey(static_cast<QKeyEvent*>(event));
    // The position is mapped from the watched viewport to the control, and the release still goes
    // on to the view.
    if (event->type() == QEvent::MouseButtonRelease && watched != TableView) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        emit MouseUp(mouse->button(), mouse->modifiers(), point.x(), point.y());
    }
    return QWidget::eventFilter(watched, event);
}

bool TSpreadSheet::HandleClipboardKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        Copy(Sheet().Selection(), false);
    else if (event->matches(QKeySequence::Cut))
        Copy(Sheet().Selection(), true);
    else if (event->matches(QKeySequence::Paste))
        Paste(Sheet().ActiveCell());
    else
        return false;
    return true;
}

bool TSpreadSheet::HandleMoveKey(QKeyEvent* event)
{
    const TSheetCellRef at = Sheet().ActiveCell();
    // The keypad flag is dropped, so keypad Enter and arrows count as the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        MoveTo({at.Column, std::min(at.Row + 1, SheetModel->rowCount() - 1)});
        return true;
    }
    // Only Ctrl on its own counts; Ctrl+Shift with an arrow, for instance, goes on to the view.
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up: MoveTo(DataEdge(Sheet(), at, 0, -1)); return true;
    case Qt::Key_Down: MoveTo(DataEdge(Sheet(), at, 0, 1)); return true;
    case Qt::Key_Left: MoveTo(DataEdge(Sheet(), at, -1, 0)); return true;
    case Qt::Key_Right: MoveTo(DataEdge(Sheet(), at, 1, 0)); return true;
    case Qt::Key_End:
        // Ctrl+End goes to the last content cell, or (0, 0) on an empty sheet.
        MoveTo({std::max(Sheet().ContentColumnCount() - 1, 0), std::max(Sheet().ContentRowCount() - 1, 0)});
        return true;
    default: return false;
    }
}

void TSpreadSheet::MoveTo(TSheetCellRef cell)
{
    const QModelIndex index = SheetModel->index(cell.Row, cell.Column);
    // ClearAndSelect fires the view's selection signals, so TakeViewSelection writes the new
    // active cell and selection back to the core.
    TableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    TableView->scrollTo(index);
}

void TSpreadSheet::CellsChanged(const TSheetRect& area)
{
    // Before the view exists, nothing needs repainting; the model reads the sheet fresh when it is
    // made.
    if (SheetModel)
        SheetModel->CellsChanged(area);
}

void TSpreadSheet::SheetReset()
{
    if (!SheetModel)
        return;
    SheetModel->Reset();
    ApplyLook();
    ShowSelection();
}

void TSpreadSheet::SelectionChanged()
{
    ShowSelection();
}

void TSpreadSheet::LookChanged()
{
    ApplyLook();
}

void TSpreadSheet::ShowSelection()
{
    // While Syncing is set, the view's selection signals find TakeViewSelection returning early,
    // so the clamped selection is not written back over the core's.
    if (Syncing || !TableView)
        return;
    Syncing = true;
    const int lastRow = SheetModel->rowCount() - 1;
    const int lastColumn = SheetModel->columnCount() - 1;
    const TSheetRect area = Sheet().Selection();
    const TSheetCellRef active = Sheet().ActiveCell();
    QItemSelectionModel* selection = TableView->selectionModel();
    selection->select(QItemSelection(SheetModel->index(std::min(area.Top, lastRow), std::min(area.Left, lastColumn)),
                                     SheetModel->index(std::min(area.Bottom, lastRow), std::min(area.Right, lastColumn))),
                      QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without altering the selection just made.
    selection->setCurrentIndex(SheetModel->index(std::min(active.Row, lastRow), std::min(active.Column, lastColumn)),
                               QItemSelectionModel::NoUpdate);
    Syncing = false;
}

void TSpreadSheet::TakeViewSelection()
{
    if (Syncing || !TableView)
        return;
    Syncing = true;
    const QItemSelectionModel* selection = TableView->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid())
        Sheet().SetActiveCell({current.column(), current.row()});
    const QItemSelection ranges = selection->selection();
    if (!ranges.isEmpty()) {
        // Ctrl-clicked ranges become their bounding box: B2 and D5 give Left 1, Top 1, Right 3,
        // Bottom 4. An empty view selection leaves the core's selection as it is.
        TSheetRect area{ranges.front().left(), ranges.front().top(), ranges.front().right(), ranges.front().bottom()};
        for (const QItemSelectionRange& range : ranges)
            area = {std::min(area.Left, range.left()), std::min(area.Top, range.top()),
                    std::max(area.Right, range.right()), std::max(area.Bottom, range.bottom())};
        Sheet().SetSelection(area);
    }
    Syncing = false;
}

void TSpreadSheet::ApplyLook()
{
    if (!TableView)
        return;
    // The flag is restored rather than cleared, so a nested call keeps the outer sync's guard.
    const bool wasSyncing = Syncing;
    Syncing = true;
    QHeaderView* header = TableView->horizontalHeader();
    header->setDefaultSectionSize(Sheet().DefaultColumnWidth());
    // Only columns whose width differs are resized, keeping sectionResized signals few.
    for (int column = 0; column < SheetModel->columnCount(); ++column)
        if (header->sectionSize(column) != Sheet().ColumnWidth(column))
            header->resizeSection(column, Sheet().ColumnWidth(column));

    const TSheetStyle& style = SheetBook.DefaultStyle();
    QFont font(QString::fromStdString(style.FontName));
    if (style.FontSize > 0)
        font.setPointSize(style.FontSize);
    TableView->setFont(font);
    TableView->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);

    const int colour = SheetBook.HeaderColor();
    // The initial -1 makes the first shown colour count as a change.
    if (EverShown && colour != ShownHeaderColour) {
        ShownHeaderColour = colour;
        // Red is in the low byte, green in the next and blue in the third: 0x102030 gives red
        // 0x30, green 0x20, blue 0x10.
        const QColor headerColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        TableView->setStyleSheet(QStringLiteral("QHeaderView::section, QTableCornerButton::section {"
                                            " background-color: %1; border: 0px;"
                                            " border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid);"
                                            " padding: 0px 3px; }")
                                 .arg(headerColour.name()));
    }
    TableView->viewport()->update();
    Syncing = wasSyncing;
}
