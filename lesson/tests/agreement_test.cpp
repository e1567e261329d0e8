// The launcher's check and the reload tool must agree on every hosts file of the tool's table.
#include "hosts_file_cases.h"
#include "launcher_run.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

const std::string kSuccess = "\nSuccessful purge and preload of the NBT Remote Cache Name Table.\n";

class Agreement : public testing::TestWithParam<HostsFileCase> {};

TEST_P(Agreement, ControllaSaysDoneExactlyWhenTheReloadSucceeds)
{
    LessonFolder lesson(GetParam().hosts);
    ToolProcess reload(RELOAD_TOOL_PATH, {"-R"}, lesson.workingFolder());
    // Enough for the success text, or for the failure after the missing file's pause.
    const bool preloaded = reload.readOutput(kSuccess.size(), std::chrono::seconds(6)) == kSuccess;
    EXPECT_EQ(preloaded, GetParam().reload == Reload::Preloads);

    const LauncherResult check =
        runLauncher({{"controlla", lesson.workingFolder().parent_path().string()}});
    EXPECT_EQ(check.status, preloaded ? 0 : 1) << check.out;
    EXPECT_EQ(check.out.starts_with("Passo 2 fatto:"), preloaded) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Launcher, Agreement, testing::ValuesIn(hostsFileCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
