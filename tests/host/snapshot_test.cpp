// SPDX-License-Identifier: MIT
// Snapshots and the cells dump: a known pattern in display memory comes back
// from the PNG pixel for pixel, at each adapter's native size, as 8-bit RGB;
// the dump holds rows 0 to final_row as 80 upper-case hex words each.
#include "core/core.h"
#include "document/document.h"
#include "host_fixture.h"

namespace {

class SnapshotTest : public HostTest {};

struct PlanarCase {
    const char* name;
    uint8_t adapter;
    uint16_t mode;
    uint32_t height;
};
constexpr PlanarCase PLANAR_CASES[] = {
    {"vga_mode_12h", ADAPTER_VGA, 0x0012, 480},
    {"ega_mode_10h", ADAPTER_EGA, 0x0010, 350},
};

class PlanarSnapshotTest : public SnapshotTest, public ::testing::WithParamInterface<PlanarCase> {};

TEST_P(PlanarSnapshotTest, PixelsComeBackInTheDefaultPalette) {
    const PlanarCase& c = GetParam();
    Rebuild(c.adapter);
    Registers r;
    r.ax = c.mode;
    Int10(r);
    // Byte 0: planes 0 only for the first 4 dots (blue), plane 0 and 2 for
    // the next 4 (red + blue = magenta). The last byte of the last line:
    // every plane (white) at its last dot only, grey (planes 0-2) elsewhere.
    vga_memory.planes[0] = 0x00F000FF;
    uint32_t last = 80 * (c.height - 1) + 79;
    vga_memory.planes[last] = 0x01FEFEFE | 0x00010101;
    vga_memory.planes[1] = 0x000F0000;  // dots 12-15: plane 2 alone (red)
    std::string path = Path("screen.png");
    ASSERT_TRUE(WriteSnapshot(path));
    Picture p;
    ASSERT_TRUE(ReadPicture(path, p));
    EXPECT_EQ(p.format, static_cast<uint32_t>(PNG_FORMAT_RGB)) << "RGB without alpha or palette";
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, c.height);
    for (uint32_t x = 0; x < 4; x++) EXPECT_EQ(p.At(x, 0), 0xAA00AAu) << x;
    for (uint32_t x = 4; x < 8; x++) EXPECT_EQ(p.At(x, 0), 0x0000AAu) << x;
    for (uint32_t x = 8; x < 12; x++) EXPECT_EQ(p.At(x, 0), 0x000000u) << x;
    for (uint32_t x = 12; x < 16; x++) EXPECT_EQ(p.At(x, 0), 0xAA0000u) << x;
    EXPECT_EQ(p.At(0, 1), 0x000000u);
    EXPECT_EQ(p.At(639, c.height - 1), 0xFFFFFFu);
    EXPECT_EQ(p.At(638, c.height - 1), 0xAAAAAAu);
    EXPECT_EQ(p.At(632, c.height - 1), 0xAAAAAAu);
    EXPECT_EQ(p.At(631, c.height - 1), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(Adapters, PlanarSnapshotTest, ::testing::ValuesIn(PLANAR_CASES),
                         [](const ::testing::TestParamInfo<PlanarCase>& info) { return info.param.name; });

// The PNG is deflated as runs of the byte before and literals: runs longer
// than one length code (258), runs across row ends, a run one or two bytes
// past 258, and rows where every byte differs from the one before must all
// come back as the pixels RenderScreen gave.
TEST_F(SnapshotTest, EveryPixelComesBackWhateverTheRuns) {
    Rebuild(ADAPTER_VGA);
    Registers r;
    r.ax = 0x0012;
    Int10(r);
    uint32_t seed = 12345;
    for (uint32_t line = 0; line < 480; line++) {
        for (uint32_t column = 0; column < 80; column++) {
            uint32_t& word = vga_memory.planes[80 * line + column];
            if (line < 100) {
                seed = seed * 1103515245 + 12345;  // noise: every colour, short runs
                word = seed;
            } else if (line < 200) {
                word = 0x00FF00FF;  // magenta across whole rows and on into the next
            } else if (line == 200) {
                word = column < 11 ? 0xFF000000u : 0;  // 88 dots of colour 8, then black
            } else if (line == 201) {
                word = column == 43 ? 0x000000FFu : 0;  // one blue byte in a row of black
            }
        }
    }
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    RenderScreen(pixels.data(), width, height);
    std::string path = Path("runs.png");
    ASSERT_TRUE(WriteSnapshot(path));
    Picture p;
    ASSERT_TRUE(ReadPicture(path, p));
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < 480; y++)
        for (uint32_t x = 0; x < 640; x++)
            if (p.At(x, y) != pixels[y * 640 + x] && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << p.At(x, y) << " not "
                              << pixels[y * 640 + x];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(SnapshotTest, HerculesIsWhiteOnBlackAtItsOwnSize) {
    Rebuild(ADAPTER_HERCULES);
    WritePortByte(0x3BF, 0x01);        // graphics allowed
    WritePortByte(0x3B8, 0x0A);        // graphics, video on, page 0
    HerculesStore(0x0000, 0x80);       // line 0, dot 0
    HerculesStore(0x2000 + 89, 0x01);  // line 1 (bank 1), dot 719
    std::string path = Path("herc.png");
    ASSERT_TRUE(WriteSnapshot(path));
    Picture p;
    ASSERT_TRUE(ReadPicture(path, p));
    ASSERT_EQ(p.width, 720u);
    ASSERT_EQ(p.height, 348u);
    EXPECT_EQ(p.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(p.At(1, 0), 0x000000u);
    EXPECT_EQ(p.At(719, 1), 0xFFFFFFu);
    EXPECT_EQ(p.At(719, 0), 0x000000u);
}

TEST_F(SnapshotTest, TextModeIsBlackAtTheGraphicsSize) {
    Registers r;
    r.ax = 0x0003;
    Int10(r);
    vga_memory.planes[0] = 0xFFFFFFFF;
    std::string path = Path("text.png");
    ASSERT_TRUE(WriteSnapshot(path));
    Picture p;
    ASSERT_TRUE(ReadPicture(path, p));
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    EXPECT_EQ(p.At(0, 0), 0x000000u);
}

TEST_F(SnapshotTest, UnwritablePathIsRefused) {
    EXPECT_FALSE(WriteSnapshot(Path("missing/dir/x.png")));
    EXPECT_FALSE(WriteCellsDump(Path("missing/dir/x.cells")));
}

class CellsDumpTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        page_table = PageTable{};
        AllocateConventionalPages();
        ComputeRowCapacity();
        document_info = DocumentInfo{};
    }
};

std::string Row(const std::vector<std::pair<int, const char*>>& cells) {
    std::string line;
    for (int column = 0; column < 80; column++) {
        const char* word = "0000";
        for (const auto& [c, w] : cells)
            if (c == column) word = w;
        line += word;
        line += column == 79 ? "\n" : " ";
    }
    return line;
}

TEST_F(CellsDumpTest, RowsZeroToFinalRowInUpperCaseHex) {
    // Row 0: "A", then the double-byte character 88h 9Fh; row 2 ends in "z".
    WriteCell(0, 0, 0x0041);
    WriteCell(1, 0, 0x0188);
    WriteCell(2, 0, 0x029F);
    WriteCell(79, 2, 0x007A);
    WriteCell(5, 3, 0x0031);  // past final_row: not dumped
    document_info.final_row = 2;
    document_info.row_count = 3;
    std::string path = Path("rows.cells");
    ASSERT_TRUE(WriteCellsDump(path));
    std::string want = Row({{0, "0041"}, {1, "0188"}, {2, "029F"}}) + Row({}) + Row({{79, "007A"}});
    EXPECT_EQ(ReadText(path), want);
}

TEST_F(CellsDumpTest, EmptyDocumentDumpsRowZero) {
    std::string path = Path("empty.cells");
    ASSERT_TRUE(WriteCellsDump(path));
    EXPECT_EQ(ReadText(path), Row({}));
}

}  // namespace
