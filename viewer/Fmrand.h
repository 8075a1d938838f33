// The random-number dialog: a sample of a chosen size from a distribution with the user's
// parameters, written to a data table, the clipboard or a text file.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TDist;
class TfrmDistParams;
class TProgress;
class TSheet;
class TWorksheetOutput;

// What the dialog needs of the main window's data tables.
class TRandTableHost {
public:
    virtual ~TRandTableHost() = default;
    virtual bool MainVisible() const = 0;
    virtual bool CurrentIsTable() const = 0;
    // The sheet to write to: the current table's, or that of a new table, which the host adds,
    // shows and names; null when there is none.
    virtual TSheet* TargetSheet(bool newTable) = 0;
    // After the values went in: a failed new table is removed again and the item that was
    // current before becomes current; the project counts as changed either way.
    virtual void TableDone(bool newTable, bool ok) = 0;
};

class TfRand final : public QDialog {
    Q_OBJECT
public:
    explicit TfRand(QWidget* owner = nullptr);
    ~TfRand() override;
    // The window of the program, reached by the fit windows; null when none exists.
    static TfRand* Instance;

    int ShowModal() { return exec(); }
    void ApplyLanguage();
    // Takes the distribution and resets it to its family's defaults; null changes nothing.
    void SetDist(TDist* dist);
    // Shows a copy of source with its parameter values; the caller keeps source.
    void AssignDist(const TDist* source);
    // The OK button: checks, generates and closes on success.
    void btnOkClick();
    // Asks the host about its tables again, as when the dialog became active; false, with the
    // choice moved on and shown, when the chosen destination is no longer offered.
    bool DestinationStillOffered();
    // Asks for the file name of the file destination; empty when cancelled.
    std::function<std::string()> AskFileName;

    std::function<void(const std::string&)> OnHelpPage;
    TProgress* Progress = nullptr;
    TRandTableHost* Tables = nullptr;
    // In a spreadsheet host the first two destinations are its current and a new worksheet,
    // written through this output in place of the data tables; null in the program.
    TWorksheetOutput* Worksheets = nullptr;
    std::unique_ptr<TDist> Dist;
    TfrmDistParams* Params;
    QComboBox* comboDist;
    QToolButton* btnDist;
    QLineEdit *editPoints, *editSeed;
    QRadioButton *radioCurrTable, *radioNewTable, *radioClipboard, *radioFile;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormActivate();
    void ShowDist();
    int Destination() const;
    // The worksheet destinations: the sample as numbers into the host's sheet.
    void GenerateToWorksheet(int destination);
    std::string RunSaveDialog();

    QLabel *pOptTitle, *pDistTitle, *pParamTitle, *pDestTitle, *lSize, *lSeed;
    class QPushButton *btnOk, *btnCancel, *btnHelp;
    std::string SizeRangeText, GenProgrText, GenErrorText, FileFilter;
};
