/*
 * Each row of a table gives a command line and what ParseLaunchOptions must make of it; one
 * parameterised test parses the row and compares every field, or only the presence of an error
 * where the row expects one.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "shell/desktop/launch_options.h"
#include "tests/param_name.h"

namespace {

// The fields are filled by position in the table below, so a new one must go into every row in the
// same place.
struct OptionsCase {
    std::vector<const char*> args;
    int scale;
    bool mute;
    std::string dataDirectory;
    std::string recordPath;
    bool help;
    bool version;
    bool error;
};

class LaunchOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTest, Parse) {
    const OptionsCase& c = GetParam();
    // The program's name takes argv[0], so a row lists only the arguments after it.
    std::vector<const char*> argv{"tindara"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const LaunchOptions options = ParseLaunchOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(!options.error.empty(), c.error) << options.error;
    // In a row that expects an error the other columns are fillers and are not compared.
    if (c.error) {
        return;
    }
    EXPECT_EQ(options.scale, c.scale);
    EXPECT_EQ(options.mute, c.mute);
    EXPECT_EQ(options.dataDirectory, c.dataDirectory);
    EXPECT_EQ(options.recordPath, c.recordPath);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
}

// The row as CTest and a failing test name it.
void PrintTo(const OptionsCase& row, std::ostream* os) {
    std::string words;
    for (const char* arg : row.args) {
        // An empty argument would leave no trace in the name, so {"--record", ""} gives "--record
        // empty ".
        words += std::string(arg[0] == '\0' ? "empty" : arg) + " ";
    }
    *os << ParamName(words);
}

// A scale of 0 is what parsing leaves without --scale; typed as "--scale 0" it is an error.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LaunchOptionsTest,
    ::testing::Values(
        OptionsCase{{}, 0, false, "", "", false, false, false},
        OptionsCase{{"--scale", "3", "--mute"}, 3, true, "", "", false, false, false},
        OptionsCase{{"--data-dir", "/tmp/x", "--record", "in.txt"}, 0, false, "/tmp/x", "in.txt", false, false,
                    false},
        OptionsCase{{"--help"}, 0, false, "", "", true, false, false},
        OptionsCase{{"--version"}, 0, false, "", "", false, true, false},
        OptionsCase{{"--scale"}, 0, false, "", "", false, false, true},
        OptionsCase{{"--scale", "0"}, 0, false, "", "", false, false, true},
        OptionsCase{{"--scale", "2x"}, 0, false, "", "", false, false, true},
        OptionsCase{{"--data-dir"}, 0, false, "", "", false, false, true},
        OptionsCase{{"--record", ""}, 0, false, "", "", false, false, true},
        OptionsCase{{"--fast"}, 0, false, "", "", false, false, true}),
    testing::PrintToStringParamName());

}  // namespace
