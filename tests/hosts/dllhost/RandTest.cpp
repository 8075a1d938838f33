// The random-number window as the engine library runs it: the host's tables with their row
// limit, the seed, the clipboard, text files, progress and cancelling.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DllHost.h"

namespace {

// The random-number window's controls, found as a host's test finds them: by their English
// captions and their order.
struct TRandWindow {
    explicit TRandWindow(QWidget* window) : Window(window)
    {
        for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
            const QString text = radio->text().remove(u'&');
            (text == "Current data table" ? radioCurrTable
             : text == "New data table"   ? radioNewTable
             : text == "Clipboard"        ? radioClipboard
                                          : radioFile) = radio;
        }
        // The size and seed fields share their panel with the destinations, size first.
        const QList<QLineEdit*> edits =
            radioFile->parentWidget()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        editPoints = edits.value(0);
        editSeed = edits.value(1);
    }
    bool isVisible() const { return Window->isVisible(); }

    QWidget* Window;
    QRadioButton *radioCurrTable = nullptr, *radioNewTable = nullptr, *radioClipboard = nullptr, *radioFile = nullptr;
    QLineEdit *editPoints = nullptr, *editSeed = nullptr;
};

void ClickOk(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isDefault() && button->window() == window) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no OK button";
}

class RandomNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        Api = &InitialisedDll();
        Recorder.Register(*Api);
        Watch = std::make_unique<TMessageWatch>();
    }
    void TearDown() override
    {
        TRecorder::Unregister(*Api);
        Api->qvSetDecimalSeparator('.');
    }

    // Runs the window; act fills it in and clicks OK as often as it likes. Answers the window's
    // seed field.
    QLineEdit* Run(const std::function<void(TRandWindow&)>& act)
    {
        QLineEdit* seed = nullptr;
        OnModal("TfRand", [&](QWidget* window) {
            TRandWindow controls(window);
            seed = controls.editSeed;
            act(controls);
            if (window->isVisible())
                window->close();
        });
        EXPECT_EQ(Api->qvCmdRand(), 0);
        return seed;
    }

    static void Request(TRandWindow& window, QRadioButton* destination, const char* size, const char* seed)
    {
        destination->setChecked(true);
        window.editPoints->setText(size);
        window.editSeed->setText(seed);
        ClickOk(window.Window);
    }

    std::vector<double> TableSample(const char* seed, int size = 1000)
    {
        Recorder.LastSample.clear();
        const std::string count = std::to_string(size);
        Run([&](TRandWindow& w) { Request(w, w.radioNewTable, count.c_str(), seed); });
        return Recorder.LastSample;
    }

    TQvApi* Api = nullptr;
    TRecorder Recorder;
    // Made once the application object exists, whose event loop runs its timer.
    std::unique_ptr<TMessageWatch> Watch;
    const TMessageWatch& Messages() const { return *Watch; }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(RandomNumbers, TableSizesFollowTheHostsRowLimit)
{
    Recorder.RowLimit = 1000;
    bool stayedOpen = false;
    Run([&](TRandWindow& w) {
        Request(w, w.radioCurrTable, "1001", "123");
        stayedOpen = w.isVisible();
        Request(w, w.radioCurrTable, "1000", "123");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Messages().Boxes, 1);
    EXPECT_EQ(Messages().Text, "The sample size must be between 5 and 1000 for this destination type.");
    // Asked when the window shows and again at each OK.
    EXPECT_EQ(Recorder.Count("info"), 3);
    ASSERT_EQ(Recorder.Count("data:"), 1);
    EXPECT_EQ(Recorder.Count("data:1:1000"), 1);
    EXPECT_EQ(Recorder.LastSample.size(), 1000u);
    EXPECT_EQ(Recorder.Count("wrong user"), 0);

    // A host that answers nothing leaves the preset: no limit, any size from 5 on.
    Recorder.RowLimit = -1;
    Run([&](TRandWindow& w) { Request(w, w.radioNewTable, "4", ""); });
    EXPECT_EQ(Messages().Text, "The sample size must be between 5 and 0 for this destination type.");
    EXPECT_EQ(TableSample("", 300000).size(), 300000u);
}

TEST_F(RandomNumbers, OkAsksTheHostAgainAboutItsTables)
{
    // The host's row limit shrank while the window was up: the size is checked against the new one.
    Recorder.RowLimit = 1000;
    Run([&](TRandWindow& w) {
        Recorder.RowLimit = 500;
        Request(w, w.radioCurrTable, "800", "123");
    });
    EXPECT_EQ(Messages().Text, "The sample size must be between 5 and 500 for this destination type.");
    EXPECT_EQ(Recorder.Count("data:"), 0);

    // The current table went away: nothing is written, and the window shows the new table chosen.
    Recorder.RowLimit = -1;
    Recorder.TableAvailable = 1;
    bool movedOn = false;
    Run([&](TRandWindow& w) {
        Recorder.TableAvailable = 0;
        Request(w, w.radioCurrTable, "100", "123");
        movedOn = w.isVisible() && !w.radioCurrTable->isEnabled() && w.radioNewTable->isChecked();
    });
    EXPECT_TRUE(movedOn);
    EXPECT_EQ(Recorder.Count("data:"), 0);
}

TEST_F(RandomNumbers, HostWithoutCurrentTable)
{
    Recorder.TableAvailable = 0;
    bool currentEnabled = true;
    bool newChecked = false;
    Run([&](TRandWindow& w) {
        currentEnabled = w.radioCurrTable->isEnabled();
        newChecked = w.radioNewTable->isChecked();
    });
    EXPECT_FALSE(currentEnabled);
    EXPECT_TRUE(newChecked);
    // Asked again at the next opening; an answer that writes nothing leaves the table available.
    Recorder.TableAvailable = -1;
    Run([&](TRandWindow& w) { currentEnabled = w.radioCurrTable->isEnabled(); });
    EXPECT_TRUE(currentEnabled);
    EXPECT_EQ(Recorder.Count("info"), 2);
}

TEST_F(RandomNumbers, SeedRepeatsASampleAndAnEmptySeedStaysEmpty)
{
    const std::vector<double> first = TableSample("123");
    ASSERT_EQ(first.size(), 1000u);
    EXPECT_EQ(TableSample("123"), first);
    EXPECT_NE(TableSample(""), first);
    QLineEdit* seed = Run([&](TRandWindow& w) { Request(w, w.radioNewTable, "1000", "abc"); });
    EXPECT_TRUE(seed->text().isEmpty());
    EXPECT_NE(Recorder.LastSample, first);

    // Without a host function the run completes and the sample is dropped.
    Api->qvSetOnSetRandomData(nullptr, nullptr);
    bool closed = false;
    Run([&](TRandWindow& w) {
        Request(w, w.radioNewTable, "1000", "123");
        closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Messages().Boxes, 0);
}

// The host's tables receive the drawn numbers as they are; the clipboard takes their texts of 15
// significant digits.
TEST_F(RandomNumbers, TablesTakeTheDrawnNumbersAndTextsFifteenDigits)
{
    const std::vector<double> table = TableSample("7");
    ASSERT_EQ(table.size(), 1000u);
    Run([&](TRandWindow& w) { Request(w, w.radioClipboard, "1000", "7"); });
    std::istringstream lines(QApplication::clipboard()->text().toStdString());
    int longer = 0;
    for (double value : table) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.15g", value);
        EXPECT_EQ(std::stod(line), std::stod(digits)) << line;
        if (std::stod(digits) != value)
            ++longer;
    }
    EXPECT_GT(longer, 500) << "the table values were cut to 15 digits";
}

TEST_F(RandomNumbers, ClipboardTakesAtMost250000Values)
{
    QApplication::clipboard()->setText("before");
    Run([&](TRandWindow& w) { Request(w, w.radioClipboard, "250001", "7"); });
    EXPECT_EQ(Messages().Text, "The sample size must be between 5 and 250000 for this destination type.");
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    Api->qvSetDecimalSeparator(',');
    Run([&](TRandWindow& w) { Request(w, w.radioClipboard, "250000", "7"); });
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text.count("\r\n"), 250000);
    EXPECT_FALSE(text.contains('.'));
    EXPECT_TRUE(text.contains(','));
}

TEST_F(RandomNumbers, FileGetsOneValuePerLine)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv-dllhost-sample.txt";
    std::filesystem::remove(file);
    AnswerFileDialog(file.string());
    Run([&](TRandWindow& w) { Request(w, w.radioFile, "100", "5"); });
    const std::string text = ReadFile(file);
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_NO_THROW(std::stod(line)) << line;
    EXPECT_EQ(count, 100);
    // The same seed gives the same numbers at every destination: the file holds the table's
    // drawn number written with 15 significant digits.
    const std::vector<double> table = TableSample("5", 100);
    ASSERT_EQ(table.size(), 100u);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.15g", table[0]);
    EXPECT_EQ(std::stod(text.substr(0, text.find('\n'))), std::stod(digits));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::filesystem::remove(file);
}

TEST_F(RandomNumbers, ProgressFromTwentyFiveThousandAndCancel)
{
    // The progress window shows from 25,000 values on, and fRand is disabled in its place.
    bool progressShown = false;
    bool randDisabled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("TfProgr") && widget->isVisible())
                progressShown = true;
            if (widget->inherits("TfRand") && widget->isVisible() && !widget->isEnabled())
                randDisabled = true;
        }
    });
    watch.start(1);
    EXPECT_EQ(TableSample("1", 24999).size(), 24999u);
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(TableSample("1", 25000).size(), 25000u);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(randDisabled);
    EXPECT_EQ(Recorder.Count("enabled:"), 0);

    // Cancel a long run to an existing file: as in the desktop program, the file holds the values
    // written before the cancel in place of what it held, the window closes with OK, and the
    // next run is not cancelled by what was left.
    watch.stop();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv-dllhost-cancel.txt";
    std::ofstream(file) << "older sample\n";
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("TfProgr") && widget->isVisible())
                widget->findChild<QPushButton*>()->click();
    });
    cancel.start(5);
    AnswerFileDialog(file.string());
    bool closed = false;
    Run([&](TRandWindow& w) {
        Request(w, w.radioFile, "1000000", "3");
        closed = !w.isVisible();
    });
    cancel.stop();
    EXPECT_TRUE(closed);
    std::istringstream lines(ReadFile(file));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        ASSERT_NO_THROW(std::stod(line)) << line;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 1000000);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(file.filename().string() + ".", 0), 0u)
            << "unfinished file left: " << entry.path();
    EXPECT_EQ(TableSample("1", 1000).size(), 1000u);
    std::filesystem::remove(file);
}
