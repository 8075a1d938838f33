// A host that unloads the library after Qt has run in it and loads it again in the same process,
// with or without qvFinalize before the unload.
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "DllHost.h"

namespace {

bool LibraryLoaded()
{
    void* handle = dlopen(QV_DLL_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

int LibraryWindows()
{
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (std::string(widget->metaObject()->className()).rfind("Tf", 0) == 0)
            ++n;
    return n;
}

// Holds the address range that the library had before its unload, so that the next load lands
// elsewhere and a pointer left behind into the old range faults instead of finding the same
// contents there again. Holds nothing while the library is still in the process.
class TOldPlace {
public:
    explicit TOldPlace(const void* address)
    {
        Dl_info library{};
        if (dladdr(address, &library) == 0 || library.dli_fname == nullptr)
            return;
        Name = library.dli_fname;
        dl_iterate_phdr(Extent, this);
    }
    ~TOldPlace()
    {
        if (Held != nullptr)
            munmap(Held, End - Begin);
    }
    TOldPlace(const TOldPlace&) = delete;
    TOldPlace& operator=(const TOldPlace&) = delete;

    void Hold()
    {
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        Begin &= ~(page - 1);
        End = (End + page - 1) & ~(page - 1);
        void* held = mmap(reinterpret_cast<void*>(Begin), End - Begin, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        Held = held == MAP_FAILED ? nullptr : held;
    }

private:
    static int Extent(dl_phdr_info* info, std::size_t, void* data)
    {
        auto* self = static_cast<TOldPlace*>(data);
        if (info->dlpi_name == nullptr || self->Name != info->dlpi_name)
            return 0;
        self->Begin = UINTPTR_MAX;
        for (int i = 0; i < info->dlpi_phnum; ++i)
            if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                const std::uintptr_t begin = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                self->Begin = std::min(self->Begin, begin);
                self->End = std::max<std::uintptr_t>(self->End, begin + info->dlpi_phdr[i].p_memsz);
            }
        return 1;
    }

    std::string Name;
    std::uintptr_t Begin = 0;
    std::uintptr_t End = 0;
    void* Held = nullptr;
};

// The windows that run the most of Qt (the fitting results, the viewer, the About box), each
// shown modally and closed, and an evaluation.
void RunWindowsAndEvaluate(TQvApi& api)
{
    std::vector<double> sample{0.42, 1.37, 0.88, 2.91, 0.15, 1.02, 0.67, 3.48, 1.76, 0.29,
                               0.95, 2.24, 0.53, 1.18, 0.74, 4.06, 1.51, 0.36, 2.63, 0.81};
    struct TCase {
        std::function<int()> Command;
        const char* Window;
    };
    const TCase cases[] = {
        {[&] { return api.qvCmdFit(1, 1, static_cast<int>(sample.size()), sample.data(), nullptr); }, "TfFitMain"},
        {api.qvCmdAssist, "TfDistView"},
        {api.qvCmdHelpAbout, "TfAbout"},
    };
    for (const TCase& c : cases) {
        bool shown = false;
        OnModal(c.Window, [&shown](QWidget* window) {
            shown = window->isVisible();
            window->close();
        });
        EXPECT_EQ(c.Command(), 0) << c.Window;
        EXPECT_TRUE(shown) << c.Window;
    }
    double value = 0;
    EXPECT_EQ(api.qvDistFunc(15, "Weibull(1.7; 2.5; 0.5)", 1.9, &value), 0);
    EXPECT_NEAR(value, 0.311459476335, 1e-12);
}

// The first load: qvInitialize, the windows, qvFinalize when finalise, and the unload, after
// which the range the library had stays held to the end of the test's process. The number of
// the library's windows.
int FirstLoadAndUnload(bool finalise)
{
    TDllLibrary library;
    static std::unique_ptr<TOldPlace> place;
    place = std::make_unique<TOldPlace>(reinterpret_cast<const void*>(library.Api.qvInitialize));
    EXPECT_EQ(library.Api.qvInitialize(), 0);
    const int windows = LibraryWindows();
    EXPECT_GT(windows, 0);
    RunWindowsAndEvaluate(library.Api);
    if (finalise) {
        EXPECT_EQ(library.Api.qvFinalize(), 0);
        EXPECT_EQ(LibraryWindows(), 0);
    }
    EXPECT_FALSE(library.Unload()) << "Qt keeps pointers into the library that ran it";
    place->Hold();
    return windows;
}

}  // namespace

TEST(EngineLibraryReload, FinalisedThenUnloadedStartsAfreshAtTheNextLoad)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    const int windows = FirstLoadAndUnload(true);
    TDllLibrary library;
    EXPECT_EQ(library.Api.qvFinalize(), -3);
    ASSERT_EQ(library.Api.qvInitialize(), 0);
    EXPECT_EQ(LibraryWindows(), windows);
    RunWindowsAndEvaluate(library.Api);
    EXPECT_EQ(library.Api.qvFinalize(), 0);
    EXPECT_EQ(LibraryWindows(), 0);
}

TEST(EngineLibraryReload, UnloadedWithoutFinaliseIsFoundInitialisedAtTheNextLoad)
{
    if (LibraryLoaded())
        GTEST_SKIP() << "needs a process that has not loaded the library yet";
    const int windows = FirstLoadAndUnload(false);
    TDllLibrary library;
    EXPECT_EQ(library.Api.qvInitialize(), -2);
    EXPECT_EQ(LibraryWindows(), windows);
    RunWindowsAndEvaluate(library.Api);
    EXPECT_EQ(library.Api.qvFinalize(), 0);
    EXPECT_EQ(LibraryWindows(), 0);
    EXPECT_EQ(library.Api.qvInitialize(), 0);
    EXPECT_EQ(LibraryWindows(), windows);
}
