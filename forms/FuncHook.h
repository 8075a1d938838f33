// The standard captions of message and button boxes in the current language, through a
// translator installed on the application object; no code of the program or of Qt is patched.
#pragma once

#include <memory>

#include <QString>

class QTranslator;

// The current language's text for one of the eight standard captions (Yes, No, Cancel, Help
// of the platform theme's buttons; Confirm, Warning, Error, Information of our message boxes),
// empty when the language file lacks it (Qt then shows its own text, as it takes an empty
// translation for none); a null text for any other lookup.
QString TranslatedLoadResString(const char* context, const char* sourceText);

class TFuncHook {
public:
    // Prepares the translator; nothing changes until Hook.
    TFuncHook();
    ~TFuncHook();
    TFuncHook(const TFuncHook&) = delete;
    TFuncHook& operator=(const TFuncHook&) = delete;

    // Prepares afresh; a prepared translator is released first, so preparations never stack.
    void SetTarget();
    // Installs the prepared translator on the application object, which must exist by then.
    void Hook();
    // Removes the translator: Qt's own captions return.
    void Unhook();
    // Unhook, then drops the prepared translator; Hook does nothing until SetTarget.
    void Release();

    bool IsHooked() const { return Hooked; }

private:
    std::unique_ptr<QTranslator> Translator;
    bool Hooked = false;
};
