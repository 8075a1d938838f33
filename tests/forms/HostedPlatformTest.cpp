// The window system that a library starts in a host: only one whose display server answers, so
// that Qt never ends the host for want of one.
#include <string>

#include <gtest/gtest.h>

#include "forms/HostedApplication.h"

namespace {

struct TPlatformCase {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool xAnswers;
    bool waylandAnswers;
    const char* platform;
};

}  // namespace

TEST(HostedPlatform, StartsOnlyWhereItsServerAnswers)
{
    const TPlatformCase cases[] = {
        {"", "", "", true, true, ""},
        {"", ":0", "", true, false, "xcb"},
        {"", ":0", "", false, false, ""},
        {"", ":0", "wayland-1", false, true, "wayland"},
        {"", "", "wayland-1", false, false, ""},
        {"offscreen", "", "", false, false, "offscreen"},
        {"minimal:enable_fonts", "", "", false, false, "minimal:enable_fonts"},
        {"xcb", ":0", "", false, true, ""},
        {"xcb:nograb", ":0", "", true, false, "xcb:nograb"},
        {"wayland", "", "", false, true, "wayland"},
        {"wayland-egl;xcb", ":0", "", true, false, "xcb"},
        {"xcb;offscreen", ":0", "", false, false, "offscreen"},
        {"xcb;wayland", ":0", "", false, false, ""},
        {";", "", "", true, true, ""},
    };
    for (const TPlatformCase& c : cases) {
        std::string xProbed;
        std::string waylandProbed;
        THostedPlatformEnvironment environment{c.qpa, c.display, c.wayland,
                                               [&](const std::string& display) {
                                                   xProbed = display;
                                                   return c.xAnswers;
                                               },
                                               [&](const std::string& display) {
                                                   waylandProbed = display;
                                                   return c.waylandAnswers;
                                               }};
        EXPECT_EQ(HostedPlatform(environment), c.platform)
            << "QT_QPA_PLATFORM=" << c.qpa << " DISPLAY=" << c.display << " WAYLAND_DISPLAY=" << c.wayland;
        EXPECT_TRUE(xProbed.empty() || xProbed == c.display);
        EXPECT_TRUE(waylandProbed.empty() || waylandProbed == c.wayland);
    }
}
