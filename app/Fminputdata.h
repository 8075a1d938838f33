// The input-data dialog: which table columns hold the sample's values and, for weighted data,
// its densities or counts.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmTable;

class TfInputData final : public QDialog {
    Q_OBJECT
public:
    explicit TfInputData(QWidget* owner = nullptr);

    void ApplyLanguage();
    // Rebuilds the tree from the tables (not owned) and chooses the first column of the first.
    void SetTables(std::vector<TfrmTable*> tables);
    void PresetTable(TfrmTable* table);
    // Takes the column node for the values and, with weighting on, its next sibling for the
    // weights.
    void SelectColumn(QTreeWidgetItem* node);

    void btnSampleClick();
    void btnDensityClick();
    void btnOkClick();
    void btnHelpClick();
    void cbDensityClick();
    void radioContClick();

    bool Continuous() const;
    bool Weighted() const;
    bool SelectedRowsOnly() const;
    TfrmTable* SampleTable() const { return SampleTableFrame; }
    TfrmTable* WeightTable() const { return WeightTableFrame; }
    int SampleColumn() const { return SampleColumnIndex; }
    int WeightColumn() const { return WeightColumnIndex; }

    std::function<void(const std::string&)> OnHelpPage;
    // The message boxes of the OK checks; tests answer them.
    std::function<void(const std::string&)> ShowMessage;

    QLabel* pTitle;
    QLabel* lAvailTables;
    QTreeWidget* treeTables;
    QCheckBox* cbSelRows;
    QPushButton* btnSample;
    QPushButton* btnDensity;
    QGroupBox* grpDomain;
    QRadioButton* radioCont;
    QRadioButton* radioDisc;
    QGroupBox* grpData;
    QLabel* lSample;
    QLineEdit* editRaw;
    QCheckBox* cbDensity;
    QLineEdit* editDensity;
    QPushButton* btnHelp;
    QPushButton* btnCancel;
    QPushButton* btnOk;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    // Columns dragged from the tree onto the value or weight field.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the tree's selected column node for the values or the weights.
    void TakeSelected(bool weights);

    std::vector<TfrmTable*> Tables;
    TfrmTable* SampleTableFrame = nullptr;
    TfrmTable* WeightTableFrame = nullptr;
    int SampleColumnIndex = 0;
    int WeightColumnIndex = 0;

    std::string SampleDataText, SpecFieldText, DiffFieldText, XValuesText, CountValuesText, DensityValuesText;
};

extern TfInputData* fInputData;
