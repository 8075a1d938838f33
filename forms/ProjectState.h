// The rules of the project tree that need no window: frame names, item names, the saved and
// untouched flags, the title and the question before a project is discarded.
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "numerics/Progress.h"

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

// A line of a project's items shown through another progress object under one caption, at most
// once an interval, since each showing lets the window repaint; hidden at the end where it showed.
class TItemProgressLine {
public:
    TItemProgressLine(TProgress& target, std::string stage, std::chrono::steady_clock::duration interval);

    // Whether the line has shown, and whether an interval has passed since it last did (since it
    // was made where it never did).
    bool Shown() const { return WasShown; }
    bool Due() const;
    // Shows the line, and the bar at percent where that is not negative.
    void Show(const std::string& line, int percent);
    // Hides the display where the line showed.
    void Close();

    TProgress& Target;

private:
    std::string Stage;
    std::chrono::steady_clock::duration Interval;
    std::chrono::steady_clock::time_point LastShown;
    bool WasShown = false;
};

// The progress of reading a project: under the open command's caption the line names the item
// being read with its number and the item count, and the tasks of an item (the goodness of fit of
// a fit's distributions) follow the item's text on that line. The first item and every fit show
// at once, other items once an interval. A cancel stops the whole reading: once the target has
// reported one, every question whether to cancel is answered yes, so that a fit being read gives
// up its remaining work, and the next item does not start.
class TOpenProgress final : public TProgress {
public:
    TOpenProgress(TProgress& target, std::string stage, std::chrono::steady_clock::duration interval);

    // The item with this name, number (from 1) and count (0: unknown) is read next. Throws
    // TCancelRequest once the user has cancelled.
    void ItemStarting(const std::string& name, int number, int count, bool alwaysShow);
    // Throws TCancelRequest once the user has cancelled; asked after each item too, so that a
    // cancel that the last item's tasks saw stops the reading.
    void StopOnCancel();
    // Reading has ended: hides the display when anything was shown.
    void Close();

    void Init(const char* stage, const char* detail) override;
    // An item's task ended; the display stays up while reading goes on.
    void Done() override {}
    void Update(int percent) override;
    bool Canceled() override;

private:
    TItemProgressLine Line;
    std::string ItemText;
    bool CancelSeen = false;
};

// The progress of closing a project's items under the caption of closing: the line names the item
// closed last with its number and the item count. Nothing shows until an interval has passed
// since the close began, so that closing a small project never flashes the window; from then on
// an item shows once an interval.
class TCloseProgress {
public:
    TCloseProgress(TProgress& target, std::string stage, std::chrono::steady_clock::duration interval);

    // The item with this name, number (from 1) and count has been closed.
    void ItemClosed(const std::string& name, int number, int count);
    // Closing has ended: hides the display when anything was shown.
    void Close();

private:
    TItemProgressLine Line;
};

// The line of an item being read or closed: "Fit1 (3/8)", or "Fit1 (3)" when the count is unknown.
std::string OpenItemText(const std::string& name, int number, int count);
