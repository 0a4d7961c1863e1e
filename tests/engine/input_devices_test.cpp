// Finding a pad by name in the kernel's list of input devices, fed in pieces
// of every size as reads from /proc hand it over.
#include "engine/input_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

const char* const listing =
    "I: Bus=0019 Vendor=0000 Product=0001 Version=0000\n"
    "N: Name=\"Power Button\"\n"
    "P: Phys=PNP0C0C/button/input0\n"
    "H: Handlers=kbd event0 \n"
    "\n"
    "I: Bus=0003 Vendor=045e Product=028e Version=0114\n"
    "N: Name=\"Microsoft X-Box 360 pad\"\n"
    "P: Phys=usb-0000:00:14.0-2/input0\n"
    "H: Handlers=event12 js0 \n"
    "\n"
    "I: Bus=0003 Vendor=054c Product=09cc Version=8111\n"
    "N: Name=\"Pad\"";  // the last line without its line end

// Whether `name` is found in `text` fed in pieces of `piece` bytes.
bool found_in(const std::string& text, const char* name, size_t piece) {
    input_device_finder finder(name);
    for (size_t at = 0; at < text.size(); at += piece)
        finder.feed(text.data() + at, std::min(piece, text.size() - at));
    return finder.found() == 1;
}

TEST(input_devices, a_name_is_found_only_as_a_whole_name_line) {
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"Microsoft X-Box 360 pad", true},
        {"Power Button", true},
        {"Pad", true},
        {"Microsoft X-Box 360", false},      // part of a name
        {"X-Box 360 pad", false},            // the end of one
        {"microsoft x-box 360 pad", false},  // names are compared exactly
        {"PNP0C0C/button/input0", false},    // not a name line
        {"", false},
    };
    for (const auto& c : cases) {
        for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(64), size_t(4096)})
            EXPECT_EQ(found_in(listing, c.name, piece), c.found) << c.name << " / " << piece;
    }
}

TEST(input_devices, a_pulled_out_pad_leaves_the_list) {
    const std::string without_pad =
        "I: Bus=0019 Vendor=0000 Product=0001 Version=0000\n"
        "N: Name=\"Power Button\"\n"
        "H: Handlers=kbd event0 \n"
        "\n";
    EXPECT_TRUE(found_in(listing, "Microsoft X-Box 360 pad", 4096));
    EXPECT_FALSE(found_in(without_pad, "Microsoft X-Box 360 pad", 4096));
    EXPECT_FALSE(found_in("", "Power Button", 4096));
}

TEST(input_devices, the_machines_own_list_is_read_whole) {
    std::ifstream proc("/proc/bus/input/devices");
    if (!proc)
        GTEST_SKIP() << "no list of input devices here";
    EXPECT_EQ(input_device_listed("no device is called this \x01"), 0);
    // The last device named in the list, which the reader must reach.
    std::string line;
    std::string last;
    while (std::getline(proc, line)) {
        if (line.compare(0, 9, "N: Name=\"") == 0 && line.size() > 10)
            last = line.substr(9, line.size() - 10);
    }
    if (last.empty())
        GTEST_SKIP() << "no input device on this machine";
    EXPECT_EQ(input_device_listed(last.c_str()), 1) << last;
}

}  // namespace
