// Workbook import: the dialog that asks which sheets of a workbook become tables, and the
// import of one workbook file.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "app/Fmimporttext.h"
#include "services/SheetCore.h"

class QLabel;
class QListWidget;
class QPushButton;

// The tables that the chosen pages of a workbook become, in page order: the file's title alone
// for a book of one page, else the title, a full stop and the page's caption.
struct TWorkbookTable {
    int Page = 0;
    std::string Name;
};
std::vector<TWorkbookTable> WorkbookTables(const TSheetBook& book, const std::string& fileTitle,
                                           const std::vector<bool>& ticked);

// Height of the two selection buttons: one and a half times the OK button's when the wider
// caption (in pixels) does not fit into the select-all button with 8 pixels to spare.
int SelectionButtonHeight(int okHeight, int selectAllWidth, int widestCaption);

class TfImportExcel : public QDialog {
    Q_OBJECT
public:
    explicit TfImportExcel(QWidget* owner = nullptr);

    // One ticked item per caption, in page order.
    void SetSheets(const std::vector<std::string>& captions);
    std::vector<bool> Ticked() const;

    void btnSelectAllClick();
    void btnClearAllClick();
    // OK with no sheet ticked closes as cancelled.
    void btnOkClick();
    void btnHelpClick();

    QListWidget* clistSheets;
    QLabel* lLabel;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SetTick(bool ticked);
    void SizeSelectionButtons();
};

// The workbook import of one file: read and loaded (an error box when it cannot be opened or
// is no workbook), the sheets asked for when there are two or more, and each chosen sheet
// handed to the sink. False when nothing was imported.
bool ImportWorkbookFile(const std::string& fileName, QWidget* owner, const TImportSink& sink);
