#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "host/operand/operand_plan.h"
#include "scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

TEST(OperandPlan, AnOperandTooLongForThePathsItIsOpenedBySaysTheLimit) {
    ScratchDir dir;
    const struct {
        std::string operand;
    } cases[] = {
        {dir.typed() + "/" + std::string(256, 'n') + ".tga"},  // a name too long
        {dir.typed() + std::string(2100, '/') + std::string(2100, '/') + "p.tga"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan_operand(c.operand).why_not,
                  c.operand + ": File name too long (a path may be 4095 bytes long, each name " +
                      "in it 255)");
    }
}

// A name that is a FIFO now and a file now, while the plan is made: it is
// found as a file, or said not to be one, whenever it is looked at.
TEST(OperandPlan, ANameThatIsNotAFileWhenListedSaysSo) {
    ScratchDir dir;
    const fs::path name = dir.path() / "pic.tga";
    const fs::path fifo = dir.path() / ".fifo";
    const fs::path file = dir.path() / ".file";
    dir.write("pic.tga", "");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done) {
            mkfifo(fifo.c_str(), 0600);
            std::rename(fifo.c_str(), name.c_str());
            std::FILE* made = std::fopen(file.c_str(), "w");
            if (made != nullptr) std::fclose(made);
            std::rename(file.c_str(), name.c_str());
        }
    });
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string why_not = plan_operand(name.string()).why_not;
        if (why_not.empty()) continue;
        EXPECT_EQ(why_not, name.string() + ": not a regular file");
        ++refused;
    }
    done = true;
    swapper.join();
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace host
