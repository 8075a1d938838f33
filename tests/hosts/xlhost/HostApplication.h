// The stand-in host's application object, which the add-ins drive for the host's alerts and for
// running macros by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct THostApplication {
    // Offered to add-ins; false: the host has no application object.
    bool Available = true;
    bool DisplayAlerts = true;
    // Every value DisplayAlerts was set to, and every name Run was called with.
    std::vector<bool> AlertHistory;
    std::vector<std::string> RunNames;
    // References the add-ins hold.
    int References = 0;
    // What Run does after recording the name, for a test whose host runs the named command.
    std::function<void(const std::string& name)> OnRun;

    static THostApplication& Current();
    void Reset();
};
