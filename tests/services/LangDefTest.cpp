/*
 * Tests the language store on five resources named LANG_ plus a language code, built from three
 * test files. Settings are kept in memory, and the fixture clears the store when each test ends.
 * The tests cover loading and text lookup in the current language, the charset and the settings it
 * controls, saving and restoring the language by its code, and clearing. They also check that
 * loading leaves no temporary file, even when the process is killed, and that lookups stay
 * consistent while another thread switches the language.
 */
#include <gtest/gtest.h>

#include <array>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "services/LangDef.h"
#include "tests/services/ServicesTestSupport.h"
#include "services/Settings.h"
#include "tests/common/Concurrent.h"

namespace {

// The settings key and the "Language" value under it hold the code of the chosen language.
const std::string InterfaceKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";
// The order of the codes fixes the indices: en 0, de 1, fr 2, es 3, it 4.
constexpr std::array<const char*, 5> Codes{"en", "de", "fr", "es", "it"};

std::string FixtureText(const std::string& name)
{
    return ReadFileBytes(std::string(QV_FIXTURE_DIR) + "/" + name);
}

// The five test languages as resources: Alpha, Kana, Plain, Alpha, Alpha.
class LangDefTest : public ::testing::Test {
protected:
    LangDefTest()
    {
        const char* files[] = {"lang_alpha.ini", "lang_kana.ini", "lang_plain.ini", "lang_alpha.ini",
                               "lang_alpha.ini"};
        for (std::size_t i = 0; i < Codes.size(); ++i)
            Resources.Add(std::string("LANG_") + Codes[i], FixtureText(files[i]));
    }
    // Clearing in the destructor keeps one test's languages out of the next.
    ~LangDefTest() override { Lang.Clear(); }

    TScopedMemorySettings Settings;
    TTestResources Resources;
    TLangDef Lang;
};

}  // namespace

TEST_F(LangDefTest, LoadsEveryLanguageAndLooksUpTextsOfTheCurrentOne)
{
    Lang.LoadFromResources(Codes, Resources.Module());
    EXPECT_EQ(Lang.GetCount(), 5);
    EXPECT_EQ(Lang.GetLanguageIndex(), 0);
    EXPECT_EQ(Lang.GetLanguageCode(), "en");
    EXPECT_EQ(Lang.GetLanguageName(1), "Kana");
    // Index 5 is past the five loaded languages, so the name is empty.
    EXPECT_EQ(Lang.GetLanguageName(5), "");
    EXPECT_EQ(Lang.GetText("Common", "SAVE_X_AS", ""), "Save %s As");
    EXPECT_EQ(Lang.GetText("common", "semicol", ""), ";");
    EXPECT_EQ(Lang.GetText("Common", "NOT_THERE", "fallback"), "fallback");
    EXPECT_EQ(Lang.GetText("Nowhere", "YES", "fallback"), "fallback");
    // The text of YES is not a number, so the given default is answered.
    EXPECT_EQ(Lang.GetInteger("Common", "YES", 42), 42);

    // Index 2 is fr, loaded from the plain file, whose YES is "Ja".
    Lang.SetLanguage(2);
    EXPECT_EQ(Lang.GetText("Common", "YES", ""), "Ja");
    EXPECT_EQ(Lang.GetLanguageCode(), "fr");
}

TEST_F(LangDefTest, CharsetDecidesShiftJisAndBoldStyle)
{
    Lang.LoadFromResources(Codes, Resources.Module());
    struct TCase {
        int Index;
        int Charset;
    };
    // Only the kana file gives charset 128, which turns on Shift JIS and turns bold off.
    for (const auto& c : {TCase{0, 1}, TCase{1, 128}, TCase{2, 1}}) {
        SCOPED_TRACE(c.Index);
        Lang.SetLanguage(c.Index);
        EXPECT_EQ(Lang.GetCharset(), c.Charset);
        EXPECT_EQ(Lang.IsShiftJis(), c.Charset == 128);
        EXPECT_EQ(Lang.GetBoldStyle().Bold, c.Charset != 128);
    }
}

TEST_F(LangDefTest, NoFileOpenGivesEmptyTextsWhateverTheDefault)
{
    // With nothing loaded, texts are empty and numbers are 0 even when a default is given, while
    // the charset stays 1.
    EXPECT_EQ(Lang.GetText("Common", "YES", "fallback"), "");
    EXPECT_EQ(Lang.GetInteger("Info", "CharsetNum", 1), 0);
    EXPECT_EQ(Lang.GetCharset(), 1);
    EXPECT_TRUE(Lang.GetBoldStyle().Bold);
    EXPECT_EQ(Lang.GetLanguageCode(), "");
}

// The windows' lookup reads the program's store and never falls back to a text of its own.
TEST_F(LangDefTest, LangTextAnswersTheProgramLanguagesTextOrNothing)
{
    // This test uses the program's shared store and clears it at the end, so later tests start
    // empty.
    LangDef.LoadFromResources(Codes, Resources.Module());
    LangDef.SetLanguage(2);
    EXPECT_EQ(LangText("Common", "YES"), "Ja");
    EXPECT_EQ(LangText("Common", "NOT_THERE"), "");
    EXPECT_EQ(LangText("Nowhere", "YES"), "");
    LangDef.Clear();
}

TEST_F(LangDefTest, RestoresTheStoredLanguageByExactCode)
{
    Lang.LoadFromResources(Codes, Resources.Module());
    struct TCase {
        const char* Stored;
        int Index;
    };
    // The match is exact: "FR" differs in case and falls back to index 0, as do an unknown code
    // and an empty one. Setting index 3 before each pass ensures that any 0 comes from the
    // restore.
    for (const auto& c : {TCase{"fr", 2}, TCase{"it", 4}, TCase{"FR", 0}, TCase{"xx", 0}, TCase{"", 0}}) {
        SCOPED_TRACE(c.Stored);
        ASSERT_TRUE(RegWriteString(InterfaceKey, "Language", c.Stored));
        Lang.SetLanguage(3);
        Lang.RestoreLanguage(InterfaceKey, "Language");
        EXPECT_EQ(Lang.GetLanguageIndex(), c.Index);
    }

    Lang.SetLanguage(1);
    EXPECT_TRUE(Lang.SaveLanguage());
    std::string stored;
    EXPECT_TRUE(RegReadString(InterfaceKey, "Language", stored));
    // The stored value is the code of index 1.
    EXPECT_EQ(stored, "de");
}

TEST_F(LangDefTest, MissingSettingOrSingleLanguageSelectsTheFirst)
{
    Lang.LoadFromResources(Codes, Resources.Module());
    Lang.SetLanguage(3);
    // Nothing is stored yet, so the first language is chosen.
    Lang.RestoreLanguage(InterfaceKey, "Language");
    EXPECT_EQ(Lang.GetLanguageIndex(), 0);

    ASSERT_TRUE(RegWriteString(InterfaceKey, "Language", "fr"));
    TLangDef single;
    const std::array<const char*, 1> onlyFrench{"fr"};
    // With a single language loaded, index 0 is chosen whatever is stored; its name "Plain" shows
    // that the fr resource was loaded.
    single.LoadFromResources(onlyFrench, Resources.Module());
    single.RestoreLanguage(InterfaceKey, "Language");
    EXPECT_EQ(single.GetLanguageIndex(), 0);
    EXPECT_EQ(single.GetLanguageName(0), "Plain");
    single.Clear();
}

TEST_F(LangDefTest, MissingResourceAddsAnEmptyLanguage)
{
    const std::array<const char*, 2> codes{"en", "xx"};
    // The xx resource does not exist, yet it still adds a language, with an empty name, the
    // fallback texts and charset 1.
    Lang.LoadFromResources(codes, Resources.Module());
    EXPECT_EQ(Lang.GetCount(), 2);
    EXPECT_EQ(Lang.GetLanguageName(1), "");
    Lang.SetLanguage(1);
    EXPECT_EQ(Lang.GetText("Common", "YES", "fallback"), "fallback");
    EXPECT_EQ(Lang.GetCharset(), 1);
}

TEST_F(LangDefTest, ClearEmptiesTheListsAndKeepsTheCount)
{
    const std::array<const char*, 2> codes{"en", "de"};
    for (const char* code : codes)
        Lang.AddLanguage(FixtureText("lang_plain.ini"), code);
    Lang.SetLanguage(1);
    EXPECT_EQ(Lang.GetLanguageName(1), "Plain");
    EXPECT_EQ(Lang.GetText("Common", "YES", ""), "Ja");
    // Clear empties the names and texts but keeps the count at 2.
    Lang.Clear();
    EXPECT_EQ(Lang.GetLanguageName(0), "");
    EXPECT_EQ(Lang.GetLanguageCode(), "");
    EXPECT_EQ(Lang.GetCount(), 2);
}

// A start reads the languages without files, so that neither an end nor a kill leaves any.
TEST_F(LangDefTest, LoadingTheLanguagesLeavesNoFileInTheTemporaryFolder)
{
    const TScopedTempDir tmpDir;
    Lang.LoadFromResources(Codes, Resources.Module());
    Lang.SetLanguage(2);
    EXPECT_EQ(Lang.GetText("Common", "YES", ""), "Ja");
    EXPECT_TRUE(tmpDir.IsEmpty());

    // A child killed right after loading must also leave the temporary folder empty.
    const pid_t pid = ::fork();
    if (pid == 0) {
        TLangDef killed;
        killed.LoadFromResources(Codes, Resources.Module());
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(tmpDir.IsEmpty());
}

TEST_F(LangDefTest, LookupsWhileAnotherThreadSwitchesTheLanguageGiveTextsOfALanguage)
{
    Lang.LoadFromResources(Codes, Resources.Module());
    int foreign = 0;
    // The writer switches between fr and en 5000 times. Each lookup must give a text and a code
    // from one of the two languages, though not necessarily the same one, and foreign counts every
    // other result.
    WhileAnotherThreadWrites([&](int i) { Lang.SetLanguage(i % 2 == 0 ? 2 : 0); },
                             [&] {
                                 const std::string yes = Lang.GetText("Common", "YES", "");
                                 const std::string code = Lang.GetLanguageCode();
                                 foreign += (yes != "Yes" && yes != "Ja") + (code != "en" && code != "fr");
                             },
                             5000);
    EXPECT_EQ(foreign, 0);
}
