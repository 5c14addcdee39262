// The clip decoder behind its module: loaded by absolute path only, and a module that is missing or
// no module at all means no clip, never a failure.
#include "media/ClipModule.h"

#include <gtest/gtest.h>

#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

#include <filesystem>
#include <string>

namespace {

const std::string Module = ROTANIK_CLIP_MODULE;
const std::string Globe = ROTANIK_SOURCE_DIR "/assets/GLOBE.AVI";

TEST(ClipModule, DecodesTheClipAsTheDecoderItselfDoes)
{
    const auto throughModule = DecodeClipWithModule(Module, Globe);
    const auto direct = DecodeClip(Globe);
    ASSERT_TRUE(throughModule.has_value());
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(throughModule->Width, direct->Width);
    EXPECT_EQ(throughModule->Height, direct->Height);
    EXPECT_EQ(throughModule->FramePeriodMs, direct->FramePeriodMs);
    EXPECT_EQ(throughModule->Frames, direct->Frames);
    // A second clip through the module already loaded.
    EXPECT_FALSE(DecodeClipWithModule(Module, Globe + ".missing").has_value());
}

TEST(ClipModule, NoUsableModuleMeansNoClip)
{
    const std::string folder = std::filesystem::path(Module).parent_path().string();
    const std::string relative = std::filesystem::relative(Module).string();
    for (const std::string& module : {
             folder + PathSeparator + "no-such-module" + std::string(ModuleFileSuffix),  // missing
             Globe,                               // a file, but no shared object
             folder,                              // a folder
             ClipModuleFileName(),                // a bare name would be looked for on a search path
             relative,                            // so would a relative one
             std::string(),
         })
        EXPECT_FALSE(DecodeClipWithModule(module, Globe).has_value()) << module;
}

}  // namespace
