// The window system that a library starts in a host: only one whose display server answers and
// whose trial start gives a screen, so that Qt never ends the host for want of one.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/HostedApplication.h"

namespace {

struct TPlatformCase {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool xAnswers;
    bool waylandAnswers;
    // Candidates whose trial start fails or finds no screen.
    std::set<std::string> refused;
    const char* platform;
};

}  // namespace

TEST(HostedPlatform, StartsOnlyWhereItsServerAnswersAndItsTrialStartGivesAScreen)
{
    const TPlatformCase cases[] = {
        {"", "", "", true, true, {}, ""},
        {"", ":0", "", true, false, {}, "xcb"},
        {"", ":0", "", false, false, {}, ""},
        {"", ":0", "wayland-1", false, true, {}, "wayland"},
        {"", ":0", "wayland-1", true, true, {"xcb"}, "wayland"},
        {"", "", "wayland-1", false, false, {}, ""},
        {"offscreen", "", "", false, false, {}, "offscreen"},
        {"minimal:enable_fonts", "", "", false, false, {}, "minimal:enable_fonts"},
        {"xcb", ":0", "", false, true, {}, ""},
        {"XCB", ":0", "", false, true, {}, ""},
        {"xcb:nograb", ":0", "", true, false, {}, "xcb:nograb"},
        {"wayland", "", "", false, true, {}, "wayland"},
        {"wayland-egl;xcb", ":0", "", true, false, {}, "xcb"},
        {"xcb;offscreen", ":0", "", false, false, {}, "offscreen"},
        {"xcb;wayland", ":0", "", false, false, {}, ""},
        {";", "", "", true, true, {}, ""},
        // Names that no plugin has, devices that are missing, a framebuffer that gives no screen.
        {"ofscreen", "", "", false, false, {"ofscreen"}, ""},
        {" offscreen", "", "", false, false, {" offscreen"}, ""},
        {"eglfs;offscreen", "", "", false, false, {"eglfs"}, "offscreen"},
        {"linuxfb;minimalegl", "", "", false, false, {"linuxfb", "minimalegl"}, ""},
    };
    for (const TPlatformCase& c : cases) {
        std::string xProbed;
        std::string waylandProbed;
        std::vector<std::string> tried;
        THostedPlatformEnvironment environment{c.qpa,
                                               c.display,
                                               c.wayland,
                                               [&](const std::string& display) {
                                                   xProbed = display;
                                                   return c.xAnswers;
                                               },
                                               [&](const std::string& display) {
                                                   waylandProbed = display;
                                                   return c.waylandAnswers;
                                               },
                                               [&](const std::string& platform) {
                                                   tried.push_back(platform);
                                                   return !c.refused.contains(platform);
                                               }};
        const std::string platform = HostedPlatform(environment);
        EXPECT_EQ(platform, c.platform) << "QT_QPA_PLATFORM=" << c.qpa << " DISPLAY=" << c.display
                                        << " WAYLAND_DISPLAY=" << c.wayland;
        EXPECT_TRUE(xProbed.empty() || xProbed == c.display);
        EXPECT_TRUE(waylandProbed.empty() || waylandProbed == c.wayland);
        // The platform taken is one that was tried, and the last one tried.
        if (!platform.empty()) {
            ASSERT_FALSE(tried.empty()) << c.qpa;
            EXPECT_EQ(tried.back(), platform) << c.qpa;
        }
    }
}
