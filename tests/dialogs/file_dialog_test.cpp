// SPDX-License-Identifier: MIT
// The file dialog over temporary directories with a chosen number of files:
// moving the highlight, turning pages forward and back, the return state,
// Enter and Esc, the mouse zones, host names shown under aliases and in
// Shift-JIS, what the open window shows, and the screen restored after it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "support/host_records.h"

using namespace dialog_test;

namespace {

// Each test starts the emulated machine, fills a temporary directory, and has RunDialog feed a
// text script of key, mouse and snapshot commands to FileDialog(). The dialog leaves its result in
// shared globals, which the tests read after it closes: the highlighted slot, the listed page, the
// document path and the reload flag. Most cases are table rows run through one parameterized body
// per input device. The folder tests also point HOME at the temporary directory, so that the
// emulated drive has a known top. Tests of the open window rely on snapshots taken by the script,
// because the window is gone when FileDialog() returns.
constexpr uint32_t RED = 0xAA0000;

// F000.TXT to F999.TXT in directory order, then Z000.TXT and on.
std::string FileName(int i) {
    // Eight characters and the terminator fit with room to spare. Index 1004 gives Z004.TXT, and Z
    // sorts after F, so name order stays equal to index order. Names would repeat from index 2000
    // on.
    char name[16];
    std::snprintf(name, sizeof name, "%c%03d.TXT", i < 1000 ? 'F' : 'Z', i % 1000);
    return name;
}

// Every command ends with its own newline, so results can be joined with + to each other and to
// literal script lines. Zero times gives an empty string.
std::string Keys(const char* key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += std::string("key ") + key + "\n";
    return out;
}

class FileDialogTest : public DialogFixture {
protected:
    // The files are created in name order, so file i is expected at ordinal i. A count of 0 leaves
    // the directory empty.
    void MakeFiles(int count) {
        for (int i = 0; i < count; ++i) dir_.Write(FileName(i), "file " + std::to_string(i) + "\n");
    }
    // Runs the dialog as the viewer's File command does, checks that the
    // screen is restored exactly and that the pointer is hidden again.
    void RunDialog(const std::string& script) {
        // Taken before the script is loaded, so the comparison covers the whole run of the dialog.
        Screen before = TakeScreen();
        ScriptLoadText(script);
        // The flag is only ever set here, not cleared, so the tests can read it afterwards as "a
        // file was chosen".
        if (FileDialog()) view_state.reload_requested = 1;  // as the viewer does
        // Columns 0 to 79 and every row down to the last; that row is read from display_info
        // because the tests run on several adapters.
        EXPECT_TRUE(CellsEqual(before, TakeScreen(), 0, 0, 79, display_info.last_row))
            << "screen not restored";
        if (mouse_state.present) {
            EXPECT_EQ(mouse_state.pointer_state, POINTER_HIDDEN);
        }
    }
    // A comparison adds 1 for a used slot and 0 for an empty one. Only the page shown last is
    // counted, so eleven files give 1 after the turn to the second page.
    int FilledSlots() const {
        int n = 0;
        for (const FileSlot& slot : file_list.slots) n += slot.ordinal != EMPTY_ORDINAL;
        return n;
    }
    // Default-constructed, unlike the directories made with false for snapshots, because this is
    // the one the dialog lists.
    TempDirectory dir_;
};

// ---------------------------------------------------------------------------
// Keys.

struct KeyCase {
    const char* name;
    uint8_t adapter;
    int files;
    // Each row ends with the Enter or Esc that closes the dialog, since RunDialog gets no further
    // until FileDialog() returns.
    std::string script;
    int selection;      // after the dialog closed
    int slot0_ordinal;  // of the page shown last
    int filled;         // slots holding a name
    std::string path;   // "" when nothing was chosen
};
// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// type. A failure then names the row instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// A page has ten slots, and the highlighted file is slot0_ordinal + selection. With 21 files, 20
// Downs reach ordinal 20, alone on the third page; one Up turns back to slot 9 of the page at 10,
// which is F019.TXT. With 1005 files, 1010 Downs stop after 1004 moves, at 1000 + 4. A selection
// of -1 is the return state, where no name is highlighted.
const KeyCase KEY_CASES[] = {
    {"enter_picks_the_first_file", ADAPTER_VGA, 7, "key Enter\n", 0, 0, 7, "F000.TXT"},
    {"esc_changes_nothing", ADAPTER_VGA, 7, "key Down\nkey Esc\n", 1, 0, 7, ""},
    {"seven_files_down_on_slot_6_does_nothing", ADAPTER_VGA, 7, Keys("Down", 8) + "key Esc\n", 6, 0, 7, ""},
    {"seven_files_enter_on_slot_6", ADAPTER_EGA, 7, Keys("Down", 7) + "key Enter\n", 6, 0, 7, "F006.TXT"},
    {"ten_files_down_on_slot_9_does_nothing", ADAPTER_VGA, 10, Keys("Down", 11) + "key Esc\n", 9, 0, 10, ""},
    {"eleven_files_down_on_slot_9_turns_forward", ADAPTER_VGA, 11, Keys("Down", 10) + "key Esc\n", 0, 10, 1,
     ""},
    {"eleven_files_second_page_down_does_nothing", ADAPTER_VGA, 11, Keys("Down", 12) + "key Enter\n", 0, 10,
     1, "F010.TXT"},
    {"eleven_files_up_on_slot_0_turns_back", ADAPTER_HERCULES, 11, Keys("Down", 10) + "key Up\nkey Enter\n",
     9, 0, 10, "F009.TXT"},
    {"twenty_one_files_third_page_and_back", ADAPTER_VGA, 21, Keys("Down", 20) + "key Up\nkey Enter\n", 9, 10,
     10, "F019.TXT"},
    {"twenty_one_files_back_to_the_first_page", ADAPTER_VGA, 21,
     Keys("Down", 20) + Keys("Up", 11) + "key Enter\n", 9, 0, 10, "F009.TXT"},
    {"up_on_first_slot_leaves_nothing_highlighted", ADAPTER_VGA, 7, "key Up\nkey Esc\n", -1, 0, 7, ""},
    {"enter_in_the_return_state_closes_as_esc", ADAPTER_VGA, 7, "key Up\nkey Enter\n", -1, 0, 7, ""},
    {"up_in_the_return_state_does_nothing", ADAPTER_VGA, 7, "key Up\nkey Up\nkey Down\nkey Enter\n", 0, 0, 7,
     "F000.TXT"},
    {"other_keys_are_ignored", ADAPTER_VGA, 7, "key x\nkey Left\nkey PgDn\nkey Space\nkey Down\nkey Enter\n",
     1, 0, 7, "F001.TXT"},
    // Every file is reachable: the 1000th (ordinal 999) and those after it.
    {"thousand_and_five_files_down_999_opens_the_1000th", ADAPTER_VGA, 1005,
     Keys("Down", 999) + "key Enter\n", 9, 990, 10, "F999.TXT"},
    {"thousand_and_five_files_the_last", ADAPTER_VGA, 1005, Keys("Down", 1010) + "key Enter\n", 4, 1000, 5,
     "Z004.TXT"},
    {"empty_directory_enter_closes", ADAPTER_VGA, 0, "key Enter\n", -1, EMPTY_ORDINAL, 0, ""},
    {"empty_directory_keys_do_nothing", ADAPTER_EGA, 0, "key Down\nkey Up\nkey Up\nkey Down\nkey Esc\n", -1,
     EMPTY_ORDINAL, 0, ""},
};

class FileDialogKeys : public FileDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FileDialogKeys, LeavesTheRightState) {
    const KeyCase& c = GetParam();
    // A failed ASSERT inside a helper returns from that helper only. The wrapper ends the test as
    // well, so nothing runs on a machine that did not start.
    ASSERT_NO_FATAL_FAILURE(StartMachine(c.adapter, 0));
    MakeFiles(c.files);
    // This name is not among the listed files, so a path left alone can be told from one that was
    // cleared or overwritten.
    std::strcpy(document_info.path, "OLD.TXT");
    RunDialog(c.script);
    // The count covers the whole directory, whereas FilledSlots() covers one page.
    EXPECT_EQ(file_dialog.file_count, static_cast<uint32_t>(c.files));
    EXPECT_EQ(file_dialog.selection, c.selection);
    EXPECT_EQ(file_list.slots[0].ordinal, c.slot0_ordinal);
    EXPECT_EQ(FilledSlots(), c.filled);
    // Empty slots are skipped, so this loop alone would pass on an empty list; the FilledSlots()
    // check before it rules that out. Used slots must follow on from the first: with slot 0 at
    // ordinal 990, slot 9 must hold 999 and F999.TXT.
    for (int s = 0; s < FILE_SLOTS; ++s) {
        if (file_list.slots[s].ordinal == EMPTY_ORDINAL) continue;
        EXPECT_EQ(file_list.slots[s].ordinal, c.slot0_ordinal + s);
        EXPECT_EQ(std::string(file_list.slots[s].name), FileName(c.slot0_ordinal + s));
    }
    EXPECT_STREQ(document_info.path, c.path.empty() ? "OLD.TXT" : c.path.c_str());
    EXPECT_EQ(view_state.reload_requested, c.path.empty() ? 0 : 1);
}
// The row name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FileDialogKeys, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Mouse.

struct ClickCase {
    const char* name;
    int files;
    // Text cells counted from 0, not pixels.
    int column, row;
    // Empty where the click itself closes the dialog. Otherwise the keys close it, and an Enter
    // also shows which name the click left highlighted.
    std::string then;  // keys after the click
    int selection;
    int slot0_ordinal;
    std::string path;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// Names fill rows 4 to 8 in two columns, 51 to 63 and 64 to 76, so the slot is row - 4, plus 5 on
// the right: column 64, row 5 is slot 6. On row 10 the up button takes columns 51 to 56, down 57
// to 62 and return 63 to 75. The rows test both sides of these edges. With seven files, column 70
// of row 7 is slot 8, which is empty.
const ClickCase CLICK_CASES[] = {
    {"name_in_the_left_column", 10, 55, 7, "", 3, 0, "F003.TXT"},
    {"left_edge_of_the_names", 10, 51, 4, "", 0, 0, "F000.TXT"},
    {"column_63_is_still_the_left_column", 10, 63, 8, "", 4, 0, "F004.TXT"},
    {"column_64_is_the_right_column", 10, 64, 5, "", 6, 0, "F006.TXT"},
    {"right_edge_of_the_names", 10, 76, 8, "", 9, 0, "F009.TXT"},
    {"empty_slot_does_nothing", 7, 70, 7, "key Esc\n", 0, 0, ""},
    {"up_button_at_column_51", 7, 51, 10, "key Esc\n", -1, 0, ""},
    {"up_button_at_column_56", 7, 56, 10, "key Esc\n", -1, 0, ""},
    {"down_button_at_column_57", 7, 57, 10, "key Enter\n", 1, 0, "F001.TXT"},
    {"down_button_at_column_62", 7, 62, 10, "key Enter\n", 1, 0, "F001.TXT"},
    {"return_button_at_column_63", 7, 63, 10, "", 0, 0, ""},
    {"return_button_at_column_75", 7, 75, 10, "", 0, 0, ""},
    {"column_76_of_the_button_row_does_nothing", 7, 76, 10, "key Esc\n", 0, 0, ""},
    {"column_50_beside_the_names_does_nothing", 7, 50, 4, "key Esc\n", 0, 0, ""},
    {"column_77_beside_the_names_does_nothing", 7, 77, 4, "key Esc\n", 0, 0, ""},
    {"row_9_does_nothing", 7, 55, 9, "key Esc\n", 0, 0, ""},
    {"title_bar_does_nothing", 7, 60, 2, "key Esc\n", 0, 0, ""},
    {"outside_the_window_does_nothing", 7, 10, 15, "key Esc\n", 0, 0, ""},
    {"return_button_in_an_empty_directory", 0, 70, 10, "", -1, EMPTY_ORDINAL, ""},
};

class FileDialogClicks : public FileDialogTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FileDialogClicks, ActLikeTheirKeys) {
    const ClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 1));
    MakeFiles(c.files);
    // With cells 8 pixels wide and 19 high, this is x 164, y 237, near the middle of column 20,
    // row 12 and outside the window. The drawn position set next must name the same cell, so that
    // the mouse and the pointer's record agree before the dialog opens.
    MachineMouseMoveTo(8 * 20 + 4, 19 * 12 + 9);
    mouse_state.drawn_column = 20;
    mouse_state.drawn_row = 12;
    RunDialog("click " + std::to_string(c.column) + " " + std::to_string(c.row) + "\n" + c.then);
    EXPECT_EQ(file_dialog.selection, c.selection);
    EXPECT_EQ(file_list.slots[0].ordinal, c.slot0_ordinal);
    // The path is not seeded in this test, so the empty string of a row without a choice is
    // compared as it stands.
    EXPECT_STREQ(document_info.path, c.path.c_str());
    EXPECT_EQ(view_state.reload_requested, c.path.empty() ? 0 : 1);
}
INSTANTIATE_TEST_SUITE_P(Table, FileDialogClicks, ::testing::ValuesIn(CLICK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A held button repeats its action on every pass: held on the down button,
// the highlight runs to the last name and stays there (each injection
// waits for a clock tick of about 55 ms, so a second allows some 18 passes).
TEST_F(FileDialogTest, HeldDownButtonRepeats) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 1));
    MakeFiles(7);
    // The move comes first so that the press lands on the down button, columns 57 to 62 of row 10.
    // Six steps lead from slot 0 to slot 6, far fewer than the passes in one second, so the run
    // must also stop at the end.
    RunDialog("move 60 10\npress\nwait 1000\nrelease\nkey Enter\n");
    EXPECT_STREQ(document_info.path, "F006.TXT");
}

// The wheel: three names a notch, the page turned where the arrow keys turn
// it, up stopping on the first name of the first page.
struct WheelCase {
    const char* name;
    int files;
    std::string script;
    int selection;
    int slot0_ordinal;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

// Four notches are twelve steps: from ordinal 0 to 12, shown as slot 2 of the page at 10. One
// notch up from there gives 12 - 3 = 9, slot 9 of the first page. From the return state the first
// step only highlights slot 0, so three steps end on slot 2. Unlike the Up key, the wheel does not
// go from slot 0 into the return state.
const WheelCase WHEEL_CASES[] = {
    {"a_notch_down_moves_three_names", 10, "wheel down\n", 3, 0},
    {"down_stops_on_the_last_name", 7, "wheel down 3\n", 6, 0},
    {"down_turns_the_page", 25, "wheel down 4\n", 2, 10},
    {"up_turns_back", 25, "wheel down 4\nwheel up\n", 9, 0},
    {"up_stops_on_the_first_name", 10, "key Down\nwheel up\n", 0, 0},
    {"from_the_return_state_down_highlights", 10, "key Up\nwheel down\n", 2, 0},
};

class FileDialogWheel : public FileDialogTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FileDialogWheel, MovesTheHighlight) {
    const WheelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 1));
    MakeFiles(c.files);
    std::strcpy(document_info.path, "OLD.TXT");
    // Esc closes the dialog but keeps the selection and the page, which is what makes them
    // readable afterwards.
    RunDialog(c.script + "key Esc\n");
    EXPECT_EQ(file_dialog.selection, c.selection);
    EXPECT_EQ(file_list.slots[0].ordinal, c.slot0_ordinal);
    EXPECT_STREQ(document_info.path, "OLD.TXT");
}
INSTANTIATE_TEST_SUITE_P(Table, FileDialogWheel, ::testing::ValuesIn(WHEEL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Names as DOS shows them.

// Folders first, in brackets; long names shown, cut with a mark where the
// slot is too narrow; the short name, which opens the file, kept for DOS.
TEST_F(FileDialogTest, HostNamesAreShownUnderTheirLongNamesAndOpenTheirFiles) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    dir_.Write("a long name.text", "long\n");
    dir_.Write("readme.txt", "readme\n");
    dir_.Write("\xE6\x96\x87\xE6\x9B\xB8.txt", "bunsho\n");  // 文書.txt in UTF-8
    dir_.Write("kokoro_part1.txt", "part 1\n");
    std::filesystem::create_directory(dir_.path() / "SUBDIR");
    std::filesystem::create_directory(dir_.path() / "a folder with a long name");
    RunDialog("key Esc\n");
    // Two folders and four files. This is fatal on failure because the loop below reads six slots.
    ASSERT_EQ(file_dialog.file_count, 6u);
    struct Shown {
        const char* label;
        bool folder;
        const char* contents;  // nullptr for a folder
    };
    // A cut label is 12 bytes: the first five, a two-byte mark and the last five, with a folder's
    // brackets counted in. One literal is split because a hex escape takes in every hex digit
    // after it, so the 1 of "1.txt" would otherwise join the mark's last byte.
    const Shown SHOWN[] = {
        {"[SUBDIR]", true, nullptr},
        {"[a fo\x81\x63name]", true, nullptr},
        {"a lon\x81\x63.text", false, "long\n"},
        {"kokor\x81\x63"
         "1.txt",
         false, "part 1\n"},
        {"README.TXT", false, "readme\n"},
        {"\x95\xB6\x8F\x91.TXT", false, "bunsho\n"},
    };
    for (int s = 0; s < 6; ++s) {
        const FileSlot& slot = file_list.slots[s];
        EXPECT_STREQ(slot.label, SHOWN[s].label) << s;
        EXPECT_EQ(slot.folder, SHOWN[s].folder ? 1 : 0) << s;
        // Eight characters, a dot and three more: the label may come from a long name, but the
        // stored name must fit the DOS form.
        EXPECT_LE(std::strlen(slot.name), 12u);
        if (SHOWN[s].contents == nullptr) continue;
        // Opening by the stored name and comparing contents proves that each short name leads to
        // the file its label promises.
        DosFile* file = DosOpen(slot.name, "rb");
        ASSERT_NE(file, nullptr) << slot.name;
        // Zero-filled, with one byte kept out of the read, so the text is always terminated.
        char text[32] = {};
        DosRead(text, sizeof text - 1, file);
        DosClose(file);
        EXPECT_STREQ(text, SHOWN[s].contents) << slot.name;
    }
    EXPECT_NE(std::string(file_list.slots[2].name).find('~'), std::string::npos) << "an alias";
}

// ---------------------------------------------------------------------------
// Folders: a home folder with books/ holding the document, two folders
// (kokoro/ with two parts, empty/) and a file beside it.

class FileDialogFolders : public FileDialogTest {
protected:
    void SetUp() override {
        // getenv returns null for an unset variable, and a std::string cannot be built from null.
        saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", dir_.path().c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would otherwise still see this
    // test's directory as HOME.
    void TearDown() override { setenv("HOME", saved_home_.c_str(), 1); }

    // The machine started on books/DOC.TXT, as the program's start does.
    void StartInBooks(uint8_t mouse) {
        ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, mouse));
        namespace fs = std::filesystem;
        fs::create_directories(dir_.path() / "books" / "kokoro");
        fs::create_directories(dir_.path() / "books" / "empty");
        dir_.Write("books/DOC.TXT", "doc\n");
        dir_.Write("books/NOTES.TXT", "notes\n");
        dir_.Write("books/kokoro/kokoro_part1.txt", "part 1\n");
        dir_.Write("books/kokoro/kokoro_part2.txt", "part 2\n");
        dir_.Write("TOP.TXT", "top\n");
        // The bare name checked next shows that the document's folder has become the current
        // directory, which is why the dialog opens in books.
        DosPathOfArgument((dir_.path() / "books" / "DOC.TXT").c_str(), document_info.path, PATH_BYTES);
        ASSERT_STREQ(document_info.path, "DOC.TXT");
    }

    // Labels in slot order for the page shown last. The folder tests list at most five entries, so
    // one page is the whole listing.
    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const FileSlot& slot : file_list.slots)
            if (slot.ordinal != EMPTY_ORDINAL) labels.push_back(slot.label);
        return labels;
    }

    // Asks DOS itself through Int 21h, function 47h, which fills a 64-byte buffer at DS:SI. The
    // answer has no drive letter or leading backslash, so the top of the drive is an empty string.
    static std::string CurrentDirectory() {
        char* block = static_cast<char*>(DosAllocNear(64));
        Registers r;
        r.ax = 0x4700;
        FarPointerOf(block, r.ds, r.si);
        Int21(r);
        return block;
    }

    std::string saved_home_;
};

TEST_F(FileDialogFolders, TheParentEntryAndTheFoldersComeFirst) {
    ASSERT_NO_FATAL_FAILURE(StartInBooks(0));
    RunDialog("key Esc\n");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"[..]", "[EMPTY]", "[KOKORO]", "DOC.TXT", "NOTES.TXT"}));
}

struct WalkCase {
    const char* name;
    std::string script;
    // The listing and the current directory can differ: after Esc inside kokoro the slots still
    // hold its files, while the directory is BOOKS again.
    std::vector<std::string> labels;  // of the listing shown last
    std::string path;                 // "" when nothing was chosen
    std::string directory;            // current once the dialog has closed
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class FileDialogWalks : public FileDialogFolders, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FileDialogWalks, EnterGoesIntoFoldersAndEscComesBack) {
    const WalkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartInBooks(1));
    RunDialog(c.script);
    EXPECT_EQ(Labels(), c.labels);
    // StartInBooks leaves DOC.TXT in the path, so that is the value expected when nothing was
    // chosen.
    EXPECT_STREQ(document_info.path, c.path.empty() ? "DOC.TXT" : c.path.c_str());
    EXPECT_EQ(view_state.reload_requested, c.path.empty() ? 0 : 1);
    EXPECT_EQ(CurrentDirectory(), c.directory);
}
// The listing of books starts with [..], [EMPTY], [KOKORO], so two Downs and Enter, or a click on
// row 6, go into kokoro. Each new listing starts with its first entry highlighted: there two more
// Downs pass [..] and part 1 and reach part 2, KOKORO~2.TXT. Enter straight away in books takes
// [..] to the top.
const WalkCase WALK_CASES[] = {
    {"into_a_folder_and_a_long_name_chosen",
     "key Down\nkey Down\nkey Enter\nkey Down\nkey Down\nkey Enter\n",
     {"[..]",
      "kokor\x81\x63"
      "1.txt",
      "kokor\x81\x63"
      "2.txt"},
     "KOKORO~2.TXT",
     "BOOKS\\KOKORO"},
    {"up_to_the_top_of_D_which_has_no_parent_entry",
     "key Enter\nkey Down\nkey Enter\n",
     {"[BOOKS]", "TOP.TXT"},
     "TOP.TXT",
     ""},
    {"esc_goes_back_to_the_folder_it_opened_in",
     "key Down\nkey Down\nkey Enter\nkey Esc\n",
     {"[..]",
      "kokor\x81\x63"
      "1.txt",
      "kokor\x81\x63"
      "2.txt"},
     "",
     "BOOKS"},
    {"the_return_button_goes_back_too", "key Enter\nclick 70 10\n", {"[BOOKS]", "TOP.TXT"}, "", "BOOKS"},
    {"a_click_on_a_folder_enters_it",
     "click 55 6\nkey Down\nkey Enter\n",
     {"[..]",
      "kokor\x81\x63"
      "1.txt",
      "kokor\x81\x63"
      "2.txt"},
     "KOKORO~1.TXT",
     "BOOKS\\KOKORO"},
    {"an_empty_folder_shows_its_parent_entry",
     "key Down\nkey Enter\nkey Enter\nkey Esc\n",
     {"[..]", "[EMPTY]", "[KOKORO]", "DOC.TXT", "NOTES.TXT"},
     "",
     "BOOKS"},
};
INSTANTIATE_TEST_SUITE_P(Table, FileDialogWalks, ::testing::ValuesIn(WALK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogTest, ChoosingAJapaneseNameStoresItsShiftJis) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    dir_.Write("\xE6\x96\x87\xE6\x9B\xB8.txt", "bunsho\n");
    RunDialog("key Enter\n");
    // rfind with position 0 matches only at the start, so this is a prefix test that leaves the
    // rest of the stored name open.
    EXPECT_EQ(std::string(document_info.path).rfind("\x95\xB6\x8F\x91", 0), 0u);
    EXPECT_EQ(view_state.reload_requested, 1);
}

// ---------------------------------------------------------------------------
// What the open window shows.

TEST_F(FileDialogTest, WindowShowsTitleNamesHighlightAndButtons) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    MakeFiles(11);
    TempDirectory shots(false);  // not in the listed directory
    std::string first = (shots.path() / "first.png").string();
    std::string second = (shots.path() / "second.png").string();
    // The first snapshot has slot 1 highlighted. Nine more Downs make ten in all, which turns to
    // the second page with F010.TXT alone in slot 0.
    RunDialog("key Down\nsnapshot " + first + "\n" + Keys("Down", 9) + "snapshot " + second + "\nkey Esc\n");
    Screen a = ReadPng(first);
    Screen b = ReadPng(second);
    // An image without pixels would make the cell checks below meaningless, so the test stops
    // here.
    ASSERT_FALSE(a.pixels.empty());
    ASSERT_FALSE(b.pixels.empty());

    EXPECT_EQ(PaperOf(a, 50, 2), RED) << "title bar";
    EXPECT_EQ(PaperOf(a, 77, 2), RED);
    EXPECT_EQ(PaperOf(a, 52, 10), BROWN) << "up button";
    EXPECT_EQ(PaperOf(a, 58, 10), BROWN) << "down button";
    EXPECT_EQ(PaperOf(a, 75, 10), BROWN) << "return button";
    // Column 56 still counts as the up button for a click, though it is drawn as plain window.
    EXPECT_EQ(PaperOf(a, 56, 10), GREY) << "between the buttons";
    EXPECT_EQ(PaperOf(a, 52, 4), GREY) << "slot 0 plain";
    EXPECT_EQ(PaperOf(a, 52, 5), BLUE) << "slot 1 highlighted";
    EXPECT_EQ(PaperOf(a, 59, 5), BLUE);
    // F001.TXT has eight characters, filling columns 52 to 59, so the highlight must end before
    // column 60.
    EXPECT_EQ(PaperOf(a, 60, 5), GREY) << "a name is drawn at its own length";
    EXPECT_EQ(PaperOf(a, 65, 8), GREY) << "slot 9";
    EXPECT_FALSE(CellIsBlank(a, 65, 8)) << "slot 9 has a name";

    EXPECT_EQ(PaperOf(b, 52, 4), BLUE) << "slot 0 of the second page highlighted";
    // The first page had names in these slots, so anything left over from it would show here after
    // the page turn.
    for (int row = 5; row <= 8; ++row) EXPECT_TRUE(CellIsBlank(b, 52, row)) << "cleared slot, row " << row;
    EXPECT_TRUE(CellIsBlank(b, 65, 4)) << "cleared slot 5";
}

TEST_F(FileDialogTest, EmptyDirectoryShowsNoNames) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    TempDirectory shots(false);
    std::string shot = (shots.path() / "empty.png").string();
    // With no names nothing is highlighted, so Enter closes the dialog without a choice.
    RunDialog("snapshot " + shot + "\nkey Enter\n");
    Screen a = ReadPng(shot);
    ASSERT_FALSE(a.pixels.empty());
    EXPECT_EQ(file_dialog.file_count, 0u);
    EXPECT_EQ(PaperOf(a, 50, 2), RED);
    // The same area that takes clicks on names: both columns over all five rows.
    for (int row = 4; row <= 8; ++row)
        for (int column = 51; column <= 76; ++column)
            EXPECT_TRUE(CellIsBlank(a, column, row)) << column << "," << row;
    EXPECT_STREQ(document_info.path, "");
}

}  // namespace
