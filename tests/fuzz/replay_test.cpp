// Every fuzz target over its committed seeds, so that the normal build and CI
// run them: a seed that once crashed a target stays a test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/fuzztarget.h"

namespace {

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const auto& t : fuzz::Targets()) names.push_back(t.name);
    return names;
}

class FuzzSeeds : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzSeeds, ReplayWithoutFault)
{
    const std::filesystem::path dir = std::filesystem::path(PARVOLITE_FUZZ_SEEDS) / GetParam();
    fuzz::TTarget run = nullptr;
    for (const auto& t : fuzz::Targets())
        if (t.name == GetParam()) run = t.run;
    ASSERT_NE(run, nullptr);
    size_t seeds = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(e.path().filename().string());
        run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
