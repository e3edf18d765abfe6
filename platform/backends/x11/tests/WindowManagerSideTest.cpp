// The density the desktop asks for, read from the text of the X resources.

#include <gtest/gtest.h>

#include "platform/backends/x11/WindowManagerSide.h"

namespace terrix::platform {
namespace {

TEST(WindowManagerSideTest, TheDensityComesFromXftDpiElse96) {
    struct Case {
        const char* resources;
        int dpi;
    };
    const Case cases[] = {
        {"", 96},
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
        {"Xft.dpi: 144.4", 144},
        {"Xft.dpi:\t96.5\r\n", 97},
        {"  Xft.dpi  :  168  \n", 168},
        {"Xft.dpiX:\t200\n*.dpi:\t200\n", 96},  // other names
        {"Xft.dpi:\tlarge\n", 96},              // no number
        {"Xft.dpi:\t0\n", 96},                  // out of reason
        {"Xft.dpi:\t100000\n", 96},
        {"Xft.dpi:\t120\nXft.dpi:\t144\n", 144},  // the last one counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(WindowManagerSide::DpiOf(c.resources), c.dpi);
    }
}

}  // namespace
}  // namespace terrix::platform
