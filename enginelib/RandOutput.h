// The random-number window as the engine library runs it: the table destinations are the
// host's, reached through its callbacks, and the sample sizes of tables follow the host's limit.
#pragma once

#include <string>
#include <vector>

#include "viewer/Fmrand.h"
#include "viewer/RandSample.h"

// What the library's random-number window asks of its host.
struct TRandHostLink {
    // Asks the host whether it has a current table and how many rows a table takes; both
    // integers keep their presets when the host does not answer.
    std::function<void(int* available, int* rowLimit)> OnGetRandomDataInfo;
    // Hands a complete table sample to the host.
    std::function<void(int destination, int count, double* values)> OnSetRandomData;
};

// A table sample: the host's tables take the drawn numbers with all their digits; only the texts
// of the clipboard and files are cut to 15 significant digits.
class TBufferTarget final : public TSampleTarget {
public:
    explicit TBufferTarget(std::vector<double>& buffer) : Buffer(buffer) {}
    void Prepare(int size) override;
    bool Put(const std::string& text) override;
    bool PutValue(double value, bool discrete) override;

private:
    std::vector<double>& Buffer;
};

// Writes each value with the library's decimal separator into another target.
class TSeparatorTarget final : public TSampleTarget {
public:
    explicit TSeparatorTarget(TSampleTarget& inner) : Inner(inner) {}
    void Prepare(int size) override { Inner.Prepare(size); }
    bool Put(const std::string& text) override;

private:
    TSampleTarget& Inner;
};

// The largest sample of a destination: the host's row limit for tables (0: none), else the
// window's own.
int RandSizeLimit(int destination, int rowLimit);
// The size of the size field when it is a whole number of at least 5 within the limit (0: the
// file destination's).
bool ReadRandSize(const std::string& text, int limit, int& size);

// Runs fRand with the library's activation answers, OK handler and outputs.
class TDllRand final : public TRandTableHost {
public:
    explicit TDllRand(TfRand& window);

    bool MainVisible() const override { return true; }
    // Asks the host anew at every activation.
    bool CurrentIsTable() const override;
    TSheet* TargetSheet(bool) override { return nullptr; }
    void TableDone(bool, bool) override {}

    void btnOkClick();

    TRandHostLink Host;
    mutable int TableAvailable = 1;
    mutable int RowLimit = 0;
    // The last table sample; the host copies it during its callback.
    std::vector<double> SampleBuffer;

private:
    int Destination() const;

    TfRand& Window;
};
