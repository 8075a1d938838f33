// The About window: the program's name, version, release date, rights and legal notice.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <QDialog>

class QLabel;
class QFrame;
class QPushButton;

inline constexpr char ProgramName[] = "Quorvane";
inline constexpr int ProgramVersionMajor = 5;
inline constexpr int ProgramVersionMinor = 6;
inline constexpr int ReleaseYear = 2026;
inline constexpr int ReleaseMonth = 12;
inline constexpr int ReleaseDay = 13;

// Fills a translated format: each "%d" or "%0<width>d" (at most two width digits) takes the next value, "%s" takes text,
// "%%" is a percent sign; any other '%' stays as it is, and a conversion with no value left
// stays too. Translations are outside text, so they never reach a printf format.
std::string FormatLangText(std::string_view format, std::string_view text, std::initializer_list<int> values);

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* owner = nullptr);

    void ApplyLanguage();

    // Shows a help page; the home address of the language files may name one.
    std::function<void(const std::string&)> OnHelpPage;

    QLabel* imgAbout;
    QLabel* lTitle;
    QLabel* lVersion;
    QLabel* Label1;
    QLabel* lRights;
    QLabel* URL;
    QFrame* pWarning;
    QLabel* lWarning;
    QPushButton* btnOk;

private:
    void OpenUrl();
    // Keeps the window's fixed size at least the form's, and large enough for every text.
    void FitToTexts();
};

extern TfAbout* fAbout;
