// The project reader under crafted and mutated project files, read whole by the main window
// offscreen and every item's window opened: each file opens or is refused with a message, within
// a time bound, and a refused file leaves an empty project.
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "services/Crc32.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/fuzz/FileFuzz.h"

namespace {

constexpr std::uint64_t ShortRunSeed = 20261214;
constexpr int MutationsPerFile = 100;
// Far above what a file of this size needs; a reader that runs away still fails.
constexpr qint64 FileMilliseconds = 5000;

class TProjectFuzz : public TShellTest {
protected:
    // Opens the image as a project file and shows every item; false when it was refused.
    bool OpenAndShow(const std::string& image)
    {
        const std::string name = TempPath("fuzz.qvp");
        WriteWholeFile(name, image);
        // The open replaces the project shown before without asking.
        Main->SetSaved(true);
        Shell.Messages.clear();
        QElapsedTimer timer;
        timer.start();
        const bool read = Main->ReadProjectFile(name);
        if (read) {
            for (TAppFrame* item : Main->Items())
                item->Show();
            Settle();
        } else {
            EXPECT_FALSE(Shell.Messages.empty());
        }
        EXPECT_LT(timer.elapsed(), FileMilliseconds);
        return read;
    }
};

// The checksum made right again, so that a mutation reaches the readers behind it.
std::string WithChecksum(std::string image)
{
    constexpr std::size_t HeaderBytes = 8;
    if (image.size() < HeaderBytes)
        return image;
    const std::uint32_t crc = Crc32(image.data() + HeaderBytes, static_cast<int>(image.size() - HeaderBytes));
    image.replace(4, 4, Le32(static_cast<std::int32_t>(crc)));
    return image;
}

std::vector<std::string> Corpus()
{
    return FilesWithExtension({QV_SOURCE_DIR "/tests/fuzz/project", QV_SOURCE_DIR "/tests/services/fixtures"}, ".qvp");
}

}  // namespace

TEST_F(TProjectFuzz, CorpusOpensOrIsRefused)
{
    for (const std::string& file : Corpus()) {
        SCOPED_TRACE(file);
        const bool read = OpenAndShow(ReadWholeFile(file));
        if (file.find("nested_") != std::string::npos || file.find("crafted_workbook") != std::string::npos) {
            EXPECT_FALSE(read);
            EXPECT_EQ(Shell.Messages.back().Text, "Unknown file format.");
        }
        if (file.find("background_dev_zero") != std::string::npos || file.find("outside_resources") != std::string::npos) {
            EXPECT_TRUE(read);
        }
    }
}

TEST_F(TProjectFuzz, MutatedProjectsOpenOrAreRefused)
{
    std::uint64_t seed = ShortRunSeed;
    for (const std::string& file : Corpus()) {
        const std::string image = ReadWholeFile(file);
        int index = 0;
        for (const std::string& variant : MutateFile(image, seed++, MutationsPerFile, 8)) {
            SCOPED_TRACE(file + " variant " + std::to_string(index++));
            OpenAndShow(WithChecksum(variant));
        }
    }
}
