/*
 * Loads the library under test with dlopen and resolves every function listed in DllFunctions.inc
 * into a TQvApi table, created on the first Dll() call and unloaded after the last test. TRecorder
 * installs lambdas for the progress and random-data callbacks with itself as the user pointer and
 * logs each call as a text event; the Registered global holds the one recorder whose pointer
 * counts as correct. OnModal, AnswerFileDialog and TMessageWatch poll with Qt timers for a modal
 * window and answer it, so calls that open dialogs can finish without a person.
 */
#include "DllHost.h"

#include <dlfcn.h>

#include <memory>
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TRecorder* Self(void* user)
{
    return static_cast<TRecorder*>(user);
}

// Every callback checks that the user pointer came first and unchanged.
TRecorder* Registered = nullptr;

// A call whose user pointer is not the registered recorder is logged as "wrong user" on the
// registered one; with none registered it is dropped.
void Record(void* user, const std::string& event)
{
    if (user != Registered || Registered == nullptr) {
        if (Registered != nullptr)
            Registered->Events.push_back("wrong user");
        return;
    }
    Self(user)->Events.push_back(event);
}

}  // namespace

TDllLibrary::TDllLibrary()
{
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // inside a test; RTLD_LOCAL keeps the library's symbols out of the global namespace.
    Handle = dlopen(QV_DLL_PATH, RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
// The macro expands once per function named in DllFunctions.inc, so any export that dlsym cannot
// find stops the load with its name.
#define QV_DLL_FUNCTION(name)                                                    \
    Api.name = reinterpret_cast<decltype(Api.name)>(dlsym(Handle, #name));       \
    if (Api.name == nullptr)                                                     \
        throw std::runtime_error("missing " #name);
#include "DllFunctions.inc"
#undef QV_DLL_FUNCTION
}

TDllLibrary::~TDllLibrary()
{
    Unload();
}

// Returns true only when the library is gone from the process: RTLD_NOLOAD probes without loading,
// a non-null handle means some reference still holds it, and the probe's own reference is dropped
// again.
bool TDllLibrary::Unload()
{
    if (Handle != nullptr) {
        dlclose(Handle);
        Handle = nullptr;
    }
    void* again = dlopen(QV_DLL_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (again == nullptr)
        return true;
    dlclose(again);
    return false;
}

namespace {

std::unique_ptr<TDllLibrary> Shared;

// The host unloads the library after the last test, as a host program does before it ends.
class TUnloadAtEnd final : public ::testing::Environment {
public:
    void TearDown() override { Shared.reset(); }
};

// Registered during static initialisation; gtest takes ownership of the environment and calls its
// TearDown after every test has run.
const auto* const UnloadAtEnd = ::testing::AddGlobalTestEnvironment(new TUnloadAtEnd);

}  // namespace

TQvApi& Dll()
{
    if (!Shared)
        Shared = std::make_unique<TDllLibrary>();
    return Shared->Api;
}

TQvApi& InitialisedDll()
{
    TQvApi& api = Dll();
    // -2 when a test before has initialised it.
    const int initialised = api.qvInitialize();
    EXPECT_TRUE(initialised == 0 || initialised == -2) << initialised;
    return api;
}

void TRecorder::Register(TQvApi& api)
{
    // Registered is set before any callback is installed, so the first calls already pass the
    // check in Record.
    Registered = this;
    void* user = this;
    api.qvSetOnProgressReset([](void* u) { Record(u, "reset"); }, user);
    api.qvSetOnProgressInit(
        [](void* u, const char* stage, const char* detail) {
            Record(u, std::string("init:") + (stage ? stage : "(null)") + "|" + (detail ? detail : "(null)"));
        },
        user);
    api.qvSetOnProgressDone([](void* u) { Record(u, "done"); }, user);
    api.qvSetOnProgressUpdate([](void* u, int percent) { Record(u, "update:" + std::to_string(percent)); }, user);
    api.qvSetOnProgressCanceled(
        [](void* u, int* canceled) {
            Record(u, "canceled");
            TRecorder* r = Self(u);
            // CancelAt counts polls from 1: with CancelAt = 1 the first poll sets the cancel flag,
            // and 0 never cancels.
            if (r == Registered && ++r->CanceledPolls == r->CancelAt)
                *canceled = 1;
        },
        user);
    api.qvSetOnSetEnabled([](void* u, int enabled) { Record(u, "enabled:" + std::to_string(enabled)); }, user);
    api.qvSetOnGetRandomDataInfo(
        [](void* u, int* available, int* rowLimit) {
            Record(u, "info");
            TRecorder* r = Self(u);
            if (r != Registered)
                return;
            // A negative field leaves the value the library passed in unchanged.
            if (r->TableAvailable >= 0)
                *available = r->TableAvailable;
            if (r->RowLimit >= 0)
                *rowLimit = r->RowLimit;
        },
        user);
    api.qvSetOnSetRandomData(
        [](void* u, int destination, int count, double* values) {
            Record(u, "data:" + std::to_string(destination) + ":" + std::to_string(count));
            if (Self(u) == Registered)
                Self(u)->LastSample.assign(values, values + count);
        },
        user);
}

void TRecorder::Unregister(TQvApi& api)
{
    api.qvSetOnProgressReset(nullptr, nullptr);
    api.qvSetOnProgressInit(nullptr, nullptr);
    api.qvSetOnProgressDone(nullptr, nullptr);
    api.qvSetOnProgressUpdate(nullptr, nullptr);
    api.qvSetOnProgressCanceled(nullptr, nullptr);
    api.qvSetOnSetEnabled(nullptr, nullptr);
    api.qvSetOnGetRandomDataInfo(nullptr, nullptr);
    api.qvSetOnSetRandomData(nullptr, nullptr);
    // Registered is cleared only after every callback is detached, so no callback sees a null
    // recorder while still installed.
    Registered = nullptr;
}

int TRecorder::Count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& event : Events)
        if (event.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

// Polls every 10 ms for an active modal widget that inherits className, or any modal when
// className is null. The action runs once, after the timer stops; after 120 s without a match the
// test fails and any other modal is closed. The timer deletes itself later, so OnModal must be
// called before the code that opens the window.
void OnModal(const char* className, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, className, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && (className == nullptr || modal->inherits(className))) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        // A window that never came, or another one in its place, must not hang the tests. The
        // limit is generous: a fit in a sanitizer build on a loaded machine takes its time.
        if (waited->hasExpired(120000)) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window " << (className ? className : "");
            if (modal != nullptr)
                modal->close();
        }
    });
    timer->start(10);
}

void AnswerFileDialog(const std::string& file)
{
    OnModal("QFileDialog", [file](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        // The dialog leaves the name field alone while the field has the focus.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(QString::fromStdString(file));
        // If the dialog is still visible after accept, it refused the chosen name.
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog refused " << file;
            dialog->close();
        }
    });
}

// For as long as the watch lives, polls every 10 ms and answers each message box, keeping the
// latest text and counting boxes; destroying the owned timer stops the polling.
TMessageWatch::TMessageWatch() : Timer(std::make_unique<QTimer>())
{
    QObject::connect(Timer.get(), &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Text = box->text().toStdString();
            ++Boxes;
            // A question (replace an existing file?) is confirmed.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
        }
    });
    Timer->start(10);
}

TMessageWatch::~TMessageWatch() = default;
