#include "forms/ProjectState.h"

#include "services/FileUtils.h"

std::string TProjectState::NextFrameName()
{
    return "frm" + std::to_string(ItemCounter++);
}

void TProjectState::SetSaved(bool saved)
{
    Saved = saved;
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
    for (std::size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", from)) {
        text.append(format, from, at - from);
        text += value;
        from = at + 2;
    }
    text.append(format, from);
    return text;
}
