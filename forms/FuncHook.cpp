/*
 * Puts the current language's texts on eight standard captions through a QTranslator whose
 * translate looks up each context and source text, with '&' removed, in a fixed table. TFuncHook
 * owns that translator: SetTarget creates it, Hook installs it on the application object, Unhook
 * removes it, and Release removes it and then deletes it. Hook needs a prior SetTarget. The Hooked
 * flag records whether installation succeeded, which prevents installing or removing twice.
 */
#include "forms/FuncHook.h"

#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QTranslator>

#include "forms/MessageTitles.h"
#include "forms/QtText.h"
#include "services/LangDef.h"

namespace {

// Qt asks the platform theme for its standard button texts under this context, with the
// mnemonic marker in some of them ("&Yes").
constexpr char ThemeContext[] = "QPlatformTheme";

struct TCaption {
    const char* Context;
    const char* Source;  // without the mnemonic marker
    const char* Section;
    const char* Key;
};

// A row matches only when both the context and the stripped source are equal, e.g. "&Yes" under
// ThemeContext becomes "Yes" and gives Common/YES.
constexpr TCaption Captions[] = {
    {ThemeContext, "Yes", "Common", "YES"},
    {ThemeContext, "No", "Common", "NO"},
    {ThemeContext, "Cancel", "Buttons", "CANCEL"},
    {ThemeContext, "Help", "Buttons", "HELP"},
    {MessageTitleContext, TitleConfirm, "Common", "CONFIRM"},
    {MessageTitleContext, TitleWarning, "Common", "WARNING"},
    {MessageTitleContext, TitleError, "Common", "ERROR"},
    {MessageTitleContext, TitleInformation, "Common", "INFO"},
};

class TCaptionTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        return TranslatedLoadResString(context, sourceText);
    }
    // It holds no catalogue but still answers.
    bool isEmpty() const override { return false; }
};

}  // namespace

QString TranslatedLoadResString(const char* context, const char* sourceText)
{
    if (context == nullptr || sourceText == nullptr)
        return {};
    std::string source(sourceText);
    std::erase(source, '&');
    for (const auto& caption : Captions)
        if (std::strcmp(context, caption.Context) == 0 && source == caption.Source)
            return QLangText(caption.Section, caption.Key);
    // Any pair outside the table gets a null text.
    return {};
}

TFuncHook::TFuncHook()
{
    SetTarget();
}

TFuncHook::~TFuncHook()
{
    Release();
}

void TFuncHook::SetTarget()
{
    if (Translator)
        Release();
    Translator = std::make_unique<TCaptionTranslator>();
}

void TFuncHook::Hook()
{
    // A failed install leaves Hooked false, so a later Hook tries again.
    if (Translator && !Hooked)
        Hooked = QCoreApplication::installTranslator(Translator.get());
}

void TFuncHook::Unhook()
{
    if (Translator && Hooked)
        QCoreApplication::removeTranslator(Translator.get());
    // Cleared even when no translator exists, so that after SetTarget a Hook installs afresh.
    Hooked = false;
}

void TFuncHook::Release()
{
    Unhook();
    // Freed only after Unhook, so the translator is off the application before it is deleted.
    Translator.reset();
}
