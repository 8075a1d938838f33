/*
 * Checks the INI reader on text laid out like the language files: a byte-order mark, comment
 * lines, sections, padded keys and values, duplicate keys, bad numbers and mixed line ends.
 */
#include <gtest/gtest.h>

#include "services/IniReader.h"

TEST(IniReader, ReadsEntriesAsTheLanguageFilesWriteThem)
{
    const TIniReader ini(
        "\xEF\xBB\xBF; comment line\r\n"
        "[Common]\r\n"
        "  SAVE_X_AS        = Save %s As  \r\n"
        "SEMICOL = ;\r\n"
        "; a comment between groups = not an entry\r\n"
        "EMPTY =\r\n"
        "TWICE = first\r\n"
        "TWICE = second\n"
        "[ Info ]\r"
        "CharsetNum = 128\r"
        "Bad = 12x\n"
        "Huge = 99999999999\n"
        "no equals sign here\n");
    // Padding around keys and values is trimmed, and sections and keys match regardless of case.
    EXPECT_EQ(ini.ReadString("Common", "SAVE_X_AS"), "Save %s As");
    EXPECT_EQ(ini.ReadString("common", "save_x_as"), "Save %s As");
    EXPECT_EQ(ini.ReadString("Common", "SEMICOL"), ";");
    EXPECT_EQ(ini.ReadString("Common", "EMPTY"), "");
    // Of two entries with the same key, the first one wins.
    EXPECT_EQ(ini.ReadString("Common", "TWICE"), "first");
    EXPECT_EQ(ini.ReadInteger("INFO", "charsetnum"), 128);
    // A number with trailing text, or one too large to hold, gives no value.
    EXPECT_EQ(ini.ReadInteger("Info", "Bad"), std::nullopt);
    EXPECT_EQ(ini.ReadInteger("Info", "Huge"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Common", "; a comment between groups"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Info", "SAVE_X_AS"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Missing", "SAVE_X_AS"), std::nullopt);
}

TEST(IniReader, IgnoresEntriesBeforeTheFirstSectionAndUnclosedBrackets)
{
    const TIniReader ini("KEY = outside\n[Open\nKEY = inside\n");
    // Although its bracket is not closed, the line "[Open" still opens section Open; the key
    // before any section is not what is found there.
    EXPECT_EQ(ini.ReadString("Open", "KEY"), "inside");
}
