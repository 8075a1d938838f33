// The stand-in host's application object, which the 64-bit add-in drives for its alerts and for
// running macros by name.
#pragma once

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

    static THostApplication& Current();
    void Reset();
};
