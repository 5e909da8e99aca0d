/*
 * Checks isSoftwareRasterizer against a table of GL_RENDERER strings, each row run as its own
 * parameterized test that compares the function's answer with the row's expected flag. The rows
 * cover plain software rasterizers, one wrapped inside another driver's name, hardware strings
 * that also mention LLVM, virtual GPUs naming the host's card, and the empty string, which must
 * count as hardware.
 */
#include "platform/webengine/SoftwareGl.h"

#include <gtest/gtest.h>

namespace {

// One table row: name becomes the generated test's suffix, so it must be a unique identifier,
// renderer is passed in as is, and software is the expected answer.
struct RendererCase {
    const char* name;
    const char* renderer;
    bool software;
};

class SoftwareGlTest : public ::testing::TestWithParam<RendererCase> {};

TEST_P(SoftwareGlTest, TellsSoftwareRasterizersFromGraphicsHardware) {
    EXPECT_EQ(isSoftwareRasterizer(GetParam().renderer), GetParam().software);
}

// Real GL_RENDERER strings. Hardware drivers built on LLVM name it too, so "LLVM" alone must not
// count; virtual GPUs forward to the host's hardware.
INSTANTIATE_TEST_SUITE_P(
    Renderers, SoftwareGlTest,
    ::testing::Values(
        RendererCase{"Llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        RendererCase{"Softpipe", "softpipe", true},
        RendererCase{"ClassicSwrast", "Software Rasterizer", true},
        RendererCase{"ZinkOnLlvmpipe", "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        RendererCase{"SwiftShader", "SwiftShader Device (Subzero) (0x0000C0DE)", true},
        RendererCase{"RadeonOnLlvm",
                     "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, "
                     "6.1.0-18-amd64)",
                     false},
        RendererCase{"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        RendererCase{"Nvidia", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        RendererCase{"VirtualGpu", "virgl (NVIDIA GeForce RTX 3070)", false},
        RendererCase{"VmwareHost", "SVGA3D; build: RELEASE;  LLVM;", false},
        RendererCase{"NoContext", "", false}),
    [](const ::testing::TestParamInfo<RendererCase>& rendererCase) {
        // Gives each instance a readable name, such as
        // Renderers/SoftwareGlTest.TellsSoftwareRasterizersFromGraphicsHardware/Llvmpipe.
        return rendererCase.param.name;
    });

} // namespace
