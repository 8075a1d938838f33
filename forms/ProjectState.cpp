/*
 * Holds a project's name, file name and saved flags, builds the window caption and the
 * save-changes question, and reports progress while items open or close. TOpenProgress sits
 * between a task and a TProgress: it puts the current item's text in front of the task's lines,
 * lets a shared TItemProgressLine throttle them, and throws TCancelRequest once cancelling is
 * seen.
 */
#include "forms/ProjectState.h"

#include <utility>

#include "services/FileUtils.h"

std::string TProjectState::NextFrameName()
{
    // The counter is incremented after use, so the first name carries its starting value.
    return "frm" + std::to_string(ItemCounter++);
}

void TProjectState::SetSaved(bool saved)
{
    Saved = saved;
    // Any unsaved change clears Untouched for good; only NewProject sets it again.
    if (!saved)
        Untouched = false;
}

void TProjectState::NewProject(const std::string& untitled)
{
    Closed(untitled);
    Untouched = true;
    Saved = true;
}

void TProjectState::Closed(const std::string& untitled)
{
    ProjectName = untitled;
    FileName.clear();
}

void TProjectState::StoredAs(const std::string& fileName)
{
    FileName = fileName;
    ProjectName = FileTitle(fileName);
}

std::string TProjectState::Caption() const
{
    std::string caption = "Quorvane";
    if (!ProjectName.empty())
        caption += " - " + ProjectName;
    return caption;
}

bool TProjectState::AskSaveChanges(const std::string& questionFormat,
                                   const std::function<TSaveAnswer(const std::string&)>& ask,
                                   const std::function<void()>& save) const
{
    if (Saved)
        return true;
    // Returns whether the caller may go on. After Yes, the result is Saved as left by save, so a
    // save that fails or is cancelled stops the caller.
    switch (ask(FormatText(questionFormat, ProjectName))) {
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::Yes:
        save();
        return Saved;
    case TSaveAnswer::No:
        break;
    }
    return true;
}

std::string FormatText(const std::string& format, const std::string& value)
{
    std::string text;
    std::size_t from = 0;
    // Every "%s" is replaced and nothing else is special; for example, "Save %s?" with "a" gives
    // "Save a?". The search runs on the format, so a "%s" in the value is not replaced again.
    for (std::size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", from)) {
        text.append(format, from, at - from);
        text += value;
        from = at + 2;
    }
    text.append(format, from);
    return text;
}

std::string OpenItemText(const std::string& name, int number, int count)
{
    // For example, ("data", 2, 5) gives "data (2/5)"; with a count of 0 it gives "data (2)".
    std::string text = name.empty() ? std::string() : name + " ";
    text += "(" + std::to_string(number);
    if (count > 0)
        text += "/" + std::to_string(count);
    return text + ")";
}

TItemProgressLine::TItemProgressLine(TProgress& target, std::string stage,
                                     std::chrono::steady_clock::duration interval)
    : Target(target), Stage(std::move(stage)), Interval(interval), LastShown(std::chrono::steady_clock::now())
{
}

bool TItemProgressLine::Due() const
{
    // The first interval is timed from construction, not from a first Show.
    return std::chrono::steady_clock::now() - LastShown >= Interval;
}

void TItemProgressLine::Show(const std::string& line, int percent)
{
    WasShown = true;
    LastShown = std::chrono::steady_clock::now();
    Target.Init(Stage.c_str(), line.c_str());
    if (percent >= 0)
        Target.Update(percent);
}

void TItemProgressLine::Close()
{
    // Done is sent only when something was shown, and only once.
    if (WasShown)
        Target.Done();
    WasShown = false;
}

TOpenProgress::TOpenProgress(TProgress& target, std::string stage, std::chrono::steady_clock::duration interval)
    : Line(target, std::move(stage), interval)
{
}

void TOpenProgress::ItemStarting(const std::string& name, int number, int count, bool alwaysShow)
{
    ItemText = OpenItemText(name, number, count);
    // The first item is always shown. Its percentage counts the items before it, so item 3 of 4
    // shows 50.
    if (!Line.Shown() || alwaysShow || Line.Due())
        Line.Show(ItemText, count > 0 ? (number - 1) * 100 / count : -1);
    StopOnCancel();
}

void TOpenProgress::StopOnCancel()
{
    if (Canceled())
        throw TCancelRequest();
}

void TOpenProgress::Close()
{
    Line.Close();
}

void TOpenProgress::Init(const char* stage, const char* detail)
{
    // A task that brings no new text keeps the line; the item's text stays in front of its own.
    if (stage == nullptr && detail == nullptr) {
        // An empty Init is passed through and leaves the line's text alone.
        Line.Target.Init(nullptr, nullptr);
        return;
    }
    Line.Show(detail != nullptr && *detail != '\0' ? ItemText + " - " + detail : ItemText, -1);
}

void TOpenProgress::Update(int percent)
{
    Line.Target.Update(percent);
}

bool TOpenProgress::Canceled()
{
    // Once seen, the cancel stays set even if the target stops reporting it.
    CancelSeen = CancelSeen || Line.Target.Canceled();
    return CancelSeen;
}

TCloseProgress::TCloseProgress(TProgress& target, std::string stage, std::chrono::steady_clock::duration interval)
    : Line(target, std::move(stage), interval)
{
}

void TCloseProgress::ItemClosed(const std::string& name, int number, int count)
{
    if (Line.Due())
        Line.Show(OpenItemText(name, number, count), count > 0 ? number * 100 / count : 0);
}

void TCloseProgress::Close()
{
    Line.Close();
}
