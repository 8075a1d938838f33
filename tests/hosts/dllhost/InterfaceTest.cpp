// The library as a whole: what it exports, its language at load, its texts, its first calls from
// several threads at once, and the order in which a host must initialise and finalise it.
#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include <gtest/gtest.h>

#include "DllHost.h"
#include "services/Settings.h"
#include "tests/hosts/ExportedNames.h"

namespace {

// The interface language is read from this key when the library loads, so the load tests write it
// before each fresh TDllLibrary and put "en" back afterwards.
constexpr const char* LanguageKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";

// RTLD_NOLOAD makes dlopen answer only for a library already in the process, never loading it; the
// reference it takes is dropped at once so the load count stays as it was. Tests that must see a
// first load skip when this is true.
bool LibraryLoaded()
{
    void* handle = dlopen(QV_DLL_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

std::string LangStr(TQvApi& api, const char* section, const char* key)
{
    char buffer[1024];
    EXPECT_EQ(api.qvGetLangStr(section, key, buffer, sizeof buffer), 0);
    return buffer;
}

}  // namespace

// The macro turns each entry of DllFunctions.inc into an insert of its name, the same list TQvApi
// is built from, so the library must export exactly the functions the host looks up, no more and
// no fewer.
TEST(EngineLibrary, ExportsExactlyItsInterface)
{
    std::set<std::string> expected;
#define QV_DLL_FUNCTION(name) expected.insert(#name);
#include "DllFunctions.inc"
#undef QV_DLL_FUNCTION
    EXPECT_EQ(expected.size(), 27u);
    EXPECT_EQ(ExportedNames(QV_DLL_PATH), expected);
}

// Qt sets the process locale from the environment as it starts inside the library; the host's
// own locale, with its number formatting, stays as it was.
TEST(EngineLibrary, StartingQtKeepsTheHostsLocale)
{
    // Only the first start of Qt in a process sets the locale, so once an application exists there
    // is nothing left to observe.
    if (QApplication::instance() != nullptr)
        GTEST_SKIP() << "needs a process in which Qt has not started";
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    // The environment asks for a UTF-8 locale that Qt would apply; it is removed right after the
    // call so later tests do not inherit it.
    setenv("LC_ALL", "C.UTF-8", 1);
    const int initialised = Dll().qvInitialize();
    unsetenv("LC_ALL");
    // -2 is the answer to a repeated qvInitialize, which happens when another test in this process
    // has already initialised the shared library.
    EXPECT_TRUE(initialised == 0 || initialised == -2) << initialised;
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(EngineLibrary, LanguageTextsFitTheirBufferOrAreRefused)
{
    TQvApi& api = Dll();
    const std::string text = LangStr(api, "Common", "INV_DIST_NAME");
    ASSERT_EQ(text, "Incorrect distribution name.");
    // The length includes the terminator: the 28 characters of the English text need 29 bytes.
    const int exact = static_cast<int>(text.size()) + 1;

    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(api.qvGetLangStr("Common", "INV_DIST_NAME", buffer, exact), 0);
    EXPECT_EQ(std::string(buffer), text);

    std::memset(buffer, 'x', sizeof buffer);
    // One byte short is refused. Every byte within the given length must be zeroed, and the byte
    // just past it must still hold the 'x' filler.
    EXPECT_EQ(api.qvGetLangStr("Common", "INV_DIST_NAME", buffer, exact - 1), -1);
    for (int i = 0; i < exact - 1; ++i)
        EXPECT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[exact - 1], 'x') << "written past the given length";

    // An unknown key is the empty text; it needs one byte.
    std::memset(buffer, 'x', sizeof buffer);
    // An empty text fits in one byte; buffer[1] shows that nothing past that byte was touched.
    EXPECT_EQ(api.qvGetLangStr("Common", "NO_SUCH_KEY", buffer, 1), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(api.qvGetLangStr("Common", "NO_SUCH_KEY", buffer, 0), -1);
    // A size of 0 is refused, and buffer[0] still holds the terminator from the call before.
    EXPECT_EQ(buffer[0], '\0');

    EXPECT_EQ(api.qvGetLangStr(nullptr, "INV_DIST_NAME", buffer, sizeof buffer), -1);
    EXPECT_EQ(api.qvGetLangStr("Common", nullptr, buffer, sizeof buffer), -1);
    EXPECT_EQ(api.qvGetLangStr("Common", "INV_DIST_NAME", nullptr, 64), -1);
}

TEST(EngineLibrary, TakesTheStoredLanguageAtLoad)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    struct TCase {
        const char* Stored;
        const char* Expected;
    };
    // "de" must give the German text, and the unknown "xx" falls back to English. For "fr" the
    // only check is that the text is not the English one.
    for (const TCase& c : {TCase{"de", "Ungültiger Verteilungsname."}, TCase{"xx", "Incorrect distribution name."},
                           TCase{"fr", nullptr}}) {
        ASSERT_TRUE(RegWriteString(LanguageKey, "Language", c.Stored));
        TDllLibrary library;
        const std::string text = LangStr(library.Api, "Common", "INV_DIST_NAME");
        if (c.Expected != nullptr) {
            EXPECT_EQ(text, c.Expected) << c.Stored;
        } else {
            EXPECT_NE(text, "Incorrect distribution name.") << c.Stored;
        }
        // The library must really leave the process; otherwise the next TDllLibrary would find the
        // old load and its language.
        EXPECT_TRUE(library.Unload()) << "the library stays in the process after unloading";
        std::string stored;
        ASSERT_TRUE(RegReadString(LanguageKey, "Language", stored));
        // Reading the value back shows that loading only reads the language and never overwrites
        // what the host stored.
        EXPECT_EQ(stored, c.Stored) << "the library must not store a language";
    }
    RegWriteString(LanguageKey, "Language", "en");
}

TEST(EngineLibrary, FirstCallsFromEightThreadsAtOnceAllSeeTheLoadedTexts)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    ASSERT_TRUE(RegWriteString(LanguageKey, "Language", "en"));
    TDllLibrary library;
    TQvApi& api = library.Api;
    constexpr int Threads = 8;
    // Each thread waits on the latch until all eight have arrived, so their first calls into the
    // fresh library start together.
    std::latch start(Threads);
    // Each thread writes only its own slot, and the results are read only after every join, so no
    // locking is needed.
    std::vector<std::string> messages(Threads);
    std::vector<std::string> texts(Threads);
    std::vector<double> values(Threads, 0.0);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread's first call differs, so that every path into the library races.
            double data[5] = {1, 2, 3, 4, 5};
            char out[256] = {};
            char text[256] = {};
            // Even threads fit first and odd threads compute first, so both kinds of first call
            // race each other.
            if (i % 2 == 0) {
                api.qvDistFit("Nope", 5, data, "", out, sizeof out);
                api.qvDistFunc(15, "Exp(1.5)", 0.7, &values[static_cast<std::size_t>(i)]);
            } else {
                api.qvDistFunc(15, "Exp(1.5)", 0.7, &values[static_cast<std::size_t>(i)]);
                api.qvDistFit("Nope", 5, data, "", out, sizeof out);
            }
            api.qvGetLangStr("Common", "INV_DIST_NAME", text, sizeof text);
            messages[static_cast<std::size_t>(i)] = out;
            texts[static_cast<std::size_t>(i)] = text;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < Threads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[static_cast<std::size_t>(i)], "Incorrect distribution name.");
        EXPECT_EQ(texts[static_cast<std::size_t>(i)], "Incorrect distribution name.");
        EXPECT_EQ(values[static_cast<std::size_t>(i)], values[0]);
    }
    EXPECT_GT(values[0], 0.0);
}

TEST(EngineLibrary, CommandsNeedInitialisationAndInitialiseOnce)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    TDllLibrary library;
    TQvApi& api = library.Api;
    double values[5] = {1, 2, 3, 4, 5};
    // Before qvInitialize, qvFinalize and every command answer -3.
    EXPECT_EQ(api.qvFinalize(), -3);
    EXPECT_EQ(api.qvCmdFit(1, 1, 5, values, nullptr), -3);
    for (auto command : {api.qvCmdAssist, api.qvCmdRand, api.qvCmdOptionsFitting, api.qvCmdOptionsGeneral,
                         api.qvCmdHelpContents, api.qvCmdHelpSupport, api.qvCmdHelpVisitSite, api.qvCmdHelpAbout})
        EXPECT_EQ(command(), -3);
    // No command may create the Qt application before initialisation.
    EXPECT_EQ(QApplication::instance(), nullptr) << "a command before qvInitialize showed something";

    EXPECT_EQ(api.qvInitialize(), 0);
    // A second qvInitialize is refused with -2 and changes nothing.
    EXPECT_EQ(api.qvInitialize(), -2);
    const int windows = QApplication::topLevelWidgets().size();
    EXPECT_GE(windows, 11);
    EXPECT_EQ(api.qvFinalize(), 0);
    // Finalising twice answers -3 the second time, and the first qvFinalize must have destroyed
    // some of the windows.
    EXPECT_EQ(api.qvFinalize(), -3);
    EXPECT_LT(QApplication::topLevelWidgets().size(), windows);

    // Finalised, the library initialises again with fresh windows. Qt has run in it, so an unload
    // leaves it in the process with them (the reload tests show what the next load finds).
    EXPECT_EQ(api.qvInitialize(), 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    // Once Qt has run inside it, the library cannot leave the process, so Unload reports false.
    EXPECT_FALSE(library.Unload());
}

TEST(EngineLibrary, RegistrationTextsFitTheirBuffersInEveryLanguage)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    // Which (index, code) pairs are offered must not depend on the language; the longest
    // translation must still fit the documented buffers.
    std::vector<int> offered;
    std::string exponentialLocationHelp;
    for (const char* language : {"en", "de", "fr", "es", "it"}) {
        ASSERT_TRUE(RegWriteString(LanguageKey, "Language", language));
        TDllLibrary library;
        std::vector<int> results;
        // Index -1 through 56 and codes 1 through 21 give 58 × 21 = 1218 calls per language,
        // including the out-of-range index -1.
        for (int index = -1; index < 57; ++index) {
            for (int code = 1; code <= 21; ++code) {
                char name[QV_INFO_TEXT_SIZE];
                char description[QV_INFO_TEXT_SIZE];
                char names[QV_INFO_MAX_ARGS][QV_INFO_TEXT_SIZE];
                char helps[QV_INFO_MAX_ARGS][QV_INFO_TEXT_SIZE];
                char* namePointers[QV_INFO_MAX_ARGS];
                char* helpPointers[QV_INFO_MAX_ARGS];
                for (int i = 0; i < QV_INFO_MAX_ARGS; ++i) {
                    namePointers[i] = names[i];
                    helpPointers[i] = helps[i];
                }
                int count = 0;
                int help = 0;
                // Results are pushed in call order, so comparing the vectors compares the answer
                // of each (index, code) pair across languages.
                results.push_back(library.Api.qvGetDistFuncInfo(index, code, name, &count, namePointers, helpPointers,
                                                                description, &help));
                // The help of argument 2 for index 0, code 15 is kept from each language, but only
                // the German one is checked.
                if (index == 0 && code == 15)
                    exponentialLocationHelp = helps[2];
            }
        }
        // The first language, English, sets the reference that each later language must match.
        if (offered.empty()) {
            offered = results;
        } else {
            EXPECT_EQ(results, offered) << language;
        }
        // Only English marks the location of a lower-bounded family as optional.
        if (std::string(language) == "de") {
            EXPECT_EQ(exponentialLocationHelp.find("Optional"), std::string::npos) << exponentialLocationHelp;
        }
        EXPECT_TRUE(library.Unload());
    }
    // More than 57 × 8 = 456 of the pairs must answer 0.
    EXPECT_GT(std::count(offered.begin(), offered.end(), 0), 57 * 8);
    RegWriteString(LanguageKey, "Language", "en");
}
