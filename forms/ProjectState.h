// The rules of the project tree that need no window: frame names, item names, the saved and
// untouched flags, the title and the question before a project is discarded.
#pragma once

#include <functional>
#include <span>
#include <string>

// Answers of the question whether to save changes; closing the box counts as Cancel.
enum class TSaveAnswer { Yes, No, Cancel };

class TProjectState {
public:
    // Component name of the next frame, "frm" and the running number; the number never resets.
    std::string NextFrameName();

    // Saved becomes the value; a change also ends the untouched state.
    void SetSaved(bool saved);
    // A new project: no file, the untitled name, saved and untouched.
    void NewProject(const std::string& untitled);
    // The project was closed: no file, the untitled name.
    void Closed(const std::string& untitled);
    // The project now lives in fileName (after a successful save or open).
    void StoredAs(const std::string& fileName);

    // "Quorvane", followed by " - " and the project name when there is one.
    std::string Caption() const;

    // True at once when saved. Otherwise asks (the question text built from questionFormat with
    // the project name for %s); Yes runs save and answers whether the project is saved then,
    // No answers true, Cancel false.
    bool AskSaveChanges(const std::string& questionFormat,
                        const std::function<TSaveAnswer(const std::string&)>& ask,
                        const std::function<void()>& save) const;

    int ItemCounter = 0;
    std::string ProjectName;
    std::string FileName;
    bool Saved = true;
    bool Untouched = false;
    bool FirstActivation = true;
    bool Loading = false;
    int FileVersionMajor = 0;
    int FileVersionMinor = 0;
};

// The format with every "%s" replaced by value.
std::string FormatText(const std::string& format, const std::string& value);
