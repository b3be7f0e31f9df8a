// The library in the window: switching with each palette's own history, the library file
// catching up with the workspace, new, duplicate, delete and add, palette files dropped on
// the panel, Export library, the keys and the list as assistive technology reads it.
#include "workbench_fixture.h"

#include "hueloft/widgets/library_panel.h"
#include "model/library.h"

#include <QDir>
#include <QDirIterator>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

namespace {

const Palette BRAND = {{10, 20, 30}, {40, 50, 60}};
const Palette CHART = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// Each test starts with a library folder holding Brand.json and Chart.json. SetUp writes both
// files before calling the base SetUp, so anything the base builds at setup already finds them on
// disk. Tests that need a particular workspace write workspace.json and then call make().
class LibraryWindowTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        // Deleted palettes go to a trash of this test's own, never the user's.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        // The trash goes under a data folder inside the test's temporary dir. The delete test
        // searches that same folder for the trashed Chart file, so this must be set before
        // anything is deleted.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        // The library folder is derived from state_file(), and it has to exist before put() can
        // write palette files into it.
        QDir().mkpath(folder());
        // Each palette keeps its own selected swatch: BRAND[1] here and CHART[2] for Chart. The
        // switching test checks rgb() against CHART[2] to see that the palette's own current color
        // comes back.
        put(QStringLiteral("Brand.json"), QStringLiteral("Brand"), BRAND, BRAND[1]);
        put(QStringLiteral("Chart.json"), QStringLiteral("Chart"), CHART, CHART[2]);
        WorkbenchTest::SetUp();
    }

    // The folder is found from the workspace path by the same library_folder call the window uses,
    // so the tests and the window look in one place.
    QString folder() const { return model::library_folder(state_file()); }
    QString in_library(const QString &file) const { return QDir(folder()).filePath(file); }

    // The name "workspace.json" goes to state_file(), and any other name becomes a file in the
    // library folder. The library argument is the library file the workspace claims as its own. It
    // stays empty for plain library palettes.
    void put(const QString &file, const QString &name, const Palette &colors, const Rgb &selected,
             const QString &library = {})
    {
        write_bytes(file == QStringLiteral("workspace.json") ? state_file() : in_library(file),
                    colors::encode_workspace(name, colors, selected, library).toUtf8());
    }

    // This decodes whatever bytes are at the path, so checks see what was actually written rather
    // than what the window shows.
    colors::Workspace on_disk(const QString &path) const
    {
        return colors::decode_workspace(QString::fromUtf8(read_bytes(path)));
    }

    // What the window does after its first frame, done now.
    void list() { hueloft->library_listed(model::read_library(folder())); }

    LibraryPanel *panel() const { return ui().named<LibraryPanel>(QStringLiteral("library_panel")); }
};

TEST_F(LibraryWindowTest, switching_storesTheEditedPalette_andBringsBackEachPalettesOwnHistory)
{
    // The workspace names Brand.json as its library file, which is why Brand is active once the
    // folder is listed.
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), BRAND, BRAND[1], QStringLiteral("Brand.json"));
    make();
    list();
    ASSERT_EQ(hueloft->library().active(), QStringLiteral("Brand.json"));

    // Adding one color makes exactly one undo step. The undo stack at 235 must show that same step
    // again after Brand comes back.
    hueloft->set_rgb({1, 2, 3});
    hueloft->add_color();
    const Palette edited = hueloft->colors();
    ASSERT_EQ(hueloft->undo_stack().size(), 1u);

    hueloft->switch_palette(QStringLiteral("Chart.json"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Switched to “Chart”."));
    EXPECT_EQ(hueloft->colors(), CHART);
    EXPECT_EQ(hueloft->rgb(), CHART[2]);  // the palette's own current color
    // Chart had no edits in this session, so its history starts empty. Brand's single step does
    // not leak into it.
    EXPECT_TRUE(hueloft->undo_stack().empty());
    // Both writes are done: the left palette in its file, the new one in the workspace.
    EXPECT_EQ(on_disk(in_library(QStringLiteral("Brand.json"))).palette, edited);
    const colors::Workspace workspace = on_disk(state_file());
    EXPECT_EQ(workspace.palette, CHART);
    EXPECT_EQ(workspace.library, QStringLiteral("Chart.json"));
    // Nothing is left unsaved because both writes happen during the switch itself, not in a later
    // save.
    EXPECT_FALSE(hueloft->workspace().has_unsaved());

    hueloft->switch_palette(QStringLiteral("Brand.json"));
    EXPECT_EQ(hueloft->colors(), edited);
    ASSERT_EQ(hueloft->undo_stack().size(), 1u);
    // Undoing the restored step gives BRAND back, which shows the history came back with the
    // palette and not just its colors.
    hueloft->undo();
    EXPECT_EQ(hueloft->colors(), BRAND);
}

TEST_F(LibraryWindowTest, aPaletteOfNoLibrary_getsAFileBeforeTheWindowSwitchesAway)
{
    list();
    // The default workspace names no library file, so nothing is active. The switch must first
    // give the current palette a file of its own.
    ASSERT_TRUE(hueloft->library().active().isEmpty());
    const Palette mine = hueloft->colors();
    hueloft->switch_palette(QStringLiteral("Chart.json"));
    EXPECT_EQ(on_disk(in_library(QStringLiteral("My-first-palette.json"))).palette, mine);
    EXPECT_EQ(hueloft->colors(), CHART);
}

TEST_F(LibraryWindowTest, atStart_theLibraryFileCatchesUpWithTheWorkspace)
{
    // A crash after the workspace's save and before the library file's.
    const Palette newer = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), newer, newer[0], QStringLiteral("Brand.json"));
    make();
    // make() alone reads no folder. The catching-up happens only once list() does what the first
    // frame would.
    EXPECT_FALSE(hueloft->library().listed());  // nothing is read before the first frame
    list();
    EXPECT_EQ(on_disk(in_library(QStringLiteral("Brand.json"))).palette, newer);
}

TEST_F(LibraryWindowTest, theFolderIsReadAfterTheFirstFrame)
{
    EXPECT_FALSE(hueloft->library().listed());
    root->show();
    // Here list() is not called. Showing the root lets the window read the folder by itself, and
    // the test waits up to ten seconds for that. The two rows are Brand and Chart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hueloft->library().listed(); }, 10000));
    EXPECT_EQ(panel()->list()->model()->rowCount(), 2);
}

TEST_F(LibraryWindowTest, aFileThatCannotBeRead_isListedGreyed_neverOpenedOrWritten)
{
    // This JSON is cut off in the middle, so it cannot decode. The bytes are kept so the end of
    // the test can compare them exactly.
    const QByteArray broken = "{\"format\": \"hueloft-v1\", \"name\": ";
    write_bytes(in_library(QStringLiteral("Broken.json")), broken);
    // The workspace claims the broken file as its own library file. This is the case where the
    // start-up catch-up would otherwise write into it.
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), BRAND, BRAND[0], QStringLiteral("Broken.json"));
    make();
    list();
    // The cast relies on the panel's model being a LibraryListModel, and row_of finds the broken
    // file's row by file name.
    auto *rows = static_cast<LibraryListModel *>(panel()->list()->model());
    const QModelIndex row = rows->index(rows->row_of(QStringLiteral("Broken.json")), 0);
    EXPECT_EQ(row.data(LibraryListModel::FileRole).toString(), QStringLiteral("Broken.json"));
    EXPECT_FALSE(row.flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(row.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Could not read: ")));

    hueloft->switch_palette(QStringLiteral("Broken.json"));
    EXPECT_TRUE(hueloft->status().startsWith(QStringLiteral("Could not read: ")));
    // Even as the workspace's own library file it is not written.
    hueloft->save_pending();
    hueloft->close();
    EXPECT_EQ(read_bytes(in_library(QStringLiteral("Broken.json"))), broken);
}

TEST_F(LibraryWindowTest, newPalette_duplicate_delete_andAdd)
{
    list();
    hueloft->set_rgb({9, 8, 7});
    // Starting a new palette while the current one belongs to no library first saves the current
    // one as My-first-palette.json. The new palette holds only the current color {9, 8, 7}.
    hueloft->new_palette();  // the palette of no library is kept first
    EXPECT_EQ(hueloft->status(), QStringLiteral("Started “Untitled palette” with the current color."));
    EXPECT_EQ(hueloft->name(), QStringLiteral("Untitled palette"));
    EXPECT_EQ(hueloft->colors(), Palette({{9, 8, 7}}));
    EXPECT_TRUE(QFile::exists(in_library(QStringLiteral("My-first-palette.json"))));
    hueloft->new_palette();
    // A second new palette gets a " 2" suffix. Its file name swaps spaces for hyphens, giving
    // Untitled-palette-2.json.
    EXPECT_EQ(hueloft->name(), QStringLiteral("Untitled palette 2"));
    EXPECT_EQ(hueloft->library().active(), QStringLiteral("Untitled-palette-2.json"));

    hueloft->duplicate_palette(QStringLiteral("Chart.json"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Duplicated “Chart” as “Chart copy”."));
    EXPECT_EQ(on_disk(in_library(QStringLiteral("Chart-copy.json"))).palette, CHART);
    // The duplicate is selected in the panel, but it does not become the palette being edited.
    EXPECT_EQ(panel()->current_file(), QStringLiteral("Chart-copy.json"));

    const QByteArray chart = read_bytes(in_library(QStringLiteral("Chart.json")));
    hueloft->delete_palette(QStringLiteral("Chart.json"));
    EXPECT_FALSE(QFile::exists(in_library(QStringLiteral("Chart.json"))));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Moved “Chart” to the trash."));
    // Not a byte is lost: the file is whole in the trash.
    QDirIterator trash(dir.filePath(QStringLiteral("data")), {QStringLiteral("Chart*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(trash.hasNext());
    EXPECT_EQ(read_bytes(trash.next()), chart);

    // Deleting the palette being edited leaves it open, out of the library; Add keeps it again.
    hueloft->delete_palette(QStringLiteral("Untitled-palette-2.json"));
    // Deleting the active palette empties active(), yet its name and colors stay open in the
    // window.
    EXPECT_TRUE(hueloft->library().active().isEmpty());
    EXPECT_EQ(hueloft->name(), QStringLiteral("Untitled palette 2"));
    hueloft->add_to_library();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added “Untitled palette 2” to the library."));
    EXPECT_FALSE(hueloft->library().active().isEmpty());
    // Adding it back records the new file in the workspace, so the next start knows which library
    // file to keep in step with.
    EXPECT_EQ(on_disk(state_file()).library, hueloft->library().active());
    hueloft->add_to_library();
    EXPECT_EQ(hueloft->status(), QStringLiteral("This palette is in the library already."));
}

TEST_F(LibraryWindowTest, aFullDiskRefusesTheSwitch_andChangesNothing)
{
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), BRAND, BRAND[1], QStringLiteral("Brand.json"));
    make();
    list();
    hueloft->add_color();
    const model::PaletteState before = hueloft->document().snapshot();
    // With the writer given no room, every write fails. The switch must then leave the window and
    // the disk exactly as they were.
    writer->room = 0;
    hueloft->switch_palette(QStringLiteral("Chart.json"));
    EXPECT_TRUE(hueloft->status().startsWith(QStringLiteral("Could not switch: "))) << hueloft->status().toStdString();
    EXPECT_EQ(hueloft->document().snapshot(), before);
    EXPECT_EQ(hueloft->library().active(), QStringLiteral("Brand.json"));
    // Brand.json still holds BRAND, not the palette with the added color, so the failed switch
    // wrote neither of its two halves.
    EXPECT_EQ(on_disk(in_library(QStringLiteral("Brand.json"))).palette, BRAND);
}

TEST_F(LibraryWindowTest, ctrlPageDownAndUp_switchAlongTheList)
{
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), BRAND, BRAND[1], QStringLiteral("Brand.json"));
    make();
    list();
    QTest::keyClick(root.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(hueloft->library().active(), QStringLiteral("Chart.json"));
    // With two palettes, Chart is last. A second Ctrl+PageDown only reports this and does not wrap
    // around to Brand.
    QTest::keyClick(root.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("This is the last palette of the list."));
    QTest::keyClick(root.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(hueloft->library().active(), QStringLiteral("Brand.json"));
}

TEST_F(LibraryWindowTest, rowsReadAsNameCountAndActive_andTheFiltersKeepMatches)
{
    put(QStringLiteral("workspace.json"), QStringLiteral("Brand"), BRAND, BRAND[1], QStringLiteral("Brand.json"));
    make();
    list();
    QAbstractItemModel *rows = panel()->list()->model();
    // Rows read as name, color count and, for the workspace's own palette only, "active". That is
    // why Chart's row has no third part.
    EXPECT_EQ(rows->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Brand, 2 colors, active"));
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Chart, 3 colors"));
    // "cha" matches Chart but not Brand.
    panel()->search()->setText(QStringLiteral("cha"));
    EXPECT_EQ(rows->rowCount(), 1);
    // The search is cleared first, so only the near filter decides the count at 371.
    panel()->search()->clear();
    // {0, 0, 201} is one step from Chart's {0, 0, 200}. No color of Brand is near it, so Chart is
    // the only row kept.
    hueloft->set_rgb({0, 0, 201});  // one step from a color of Chart
    panel()->near_toggle()->setChecked(true);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data(LibraryListModel::FileRole).toString(), QStringLiteral("Chart.json"));
}

TEST_F(LibraryWindowTest, droppedFiles_becomeLibraryPalettes_largeOnesInParts)
{
    list();
    QString gpl = QStringLiteral("GIMP Palette\nName: Big\n#\n");
    // The modulo keeps every channel in 0 to 255. For example, i = 299 gives 43 from 299 % 256, 45
    // from 2093 % 256 and 47 from 3887 % 256.
    for (int i = 0; i < 300; ++i)
        gpl += QStringLiteral("%1 %2 %3\tc%4\n").arg(i % 256).arg((i * 7) % 256).arg((i * 13) % 256).arg(i);
    write_bytes(dir.filePath(QStringLiteral("big.gpl")), gpl.toUtf8());
    write_bytes(dir.filePath(QStringLiteral("notes.txt")), "no palette here");
    hueloft->add_palette_files({dir.filePath(QStringLiteral("big.gpl")), dir.filePath(QStringLiteral("notes.txt"))});
    // The 300 colors become three palettes, and notes.txt, which holds no palette, is counted as
    // one file that could not be read.
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 3 palettes to the library; 1 file could not be read."));
    const colors::Workspace second = on_disk(in_library(QStringLiteral("Big-2-of-3.json")));
    EXPECT_EQ(second.name, QStringLiteral("Big (2 of 3)"));
    EXPECT_EQ(second.palette.size(), 128u);
    // Five entries means Brand and Chart plus the three parts.
    EXPECT_EQ(hueloft->library().entries().size(), 5u);
    EXPECT_TRUE(hueloft->library().active().isEmpty());  // the palette being edited is untouched

    // The same through the open dialog of "Add files…".
    dialogs->paths = {dir.filePath(QStringLiteral("big.gpl"))};
    button(root.get(), QStringLiteral("Add files…"))->click();
    EXPECT_EQ(dialogs->requests.back().title, QStringLiteral("Add to library"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 3 palettes to the library."));
    // The first import already took Big-1-of-3.json, so the second import of the same file adds
    // "-2" after the part name.
    EXPECT_TRUE(QFile::exists(in_library(QStringLiteral("Big-1-of-3-2.json"))));
}

TEST_F(LibraryWindowTest, exportLibrary_asOneSwatchExchangeFile_orAFolderOfFiles)
{
    list();
    dialogs->paths = {dir.filePath(QStringLiteral("all.ase"))};
    dialogs->chosen_filters = {0};
    hueloft->export_library();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Exported 2 palettes to ") + dir.filePath(QStringLiteral("all.ase")));
    const std::vector<colors::NamedPalette> groups =
        colors::read_palette_parts(read_bytes(dir.filePath(QStringLiteral("all.ase"))), u"all.ase", QString());
    // One exchange file holds one group per palette, in list order: Brand first, then Chart.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, QStringLiteral("Brand"));
    EXPECT_EQ(groups[1].palette, CHART);

    // A folder of GIMP palettes, named as typed without the suffix.
    const std::vector<FileFilter> &filters = dialogs->requests.back().filters;
    int gimp = -1;
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].pattern == QStringLiteral("*.gpl"))
            gimp = int(i);
    // The GIMP filter is looked up by its pattern rather than by a fixed index. It must not be the
    // first filter, which the single-file export above used.
    ASSERT_GT(gimp, 0);
    write_bytes(dir.filePath(QStringLiteral("Brand.gpl")), "taken");
    dialogs->paths = {dir.filePath(QStringLiteral("palettes.gpl"))};
    dialogs->chosen_filters = {gimp};
    QDir(dir.path()).mkpath(QStringLiteral("palettes"));
    // A Brand.gpl already in the target folder must be kept. The export writes Brand to
    // Brand-2.gpl instead.
    write_bytes(dir.filePath(QStringLiteral("palettes/Brand.gpl")), "taken");
    hueloft->export_library();
    // The path typed as palettes.gpl becomes a folder named palettes, without the suffix.
    EXPECT_EQ(hueloft->status(), QStringLiteral("Exported 2 palettes into ") + dir.filePath(QStringLiteral("palettes")));
    EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("palettes/Brand.gpl"))), QByteArray("taken"));  // left as it was
    EXPECT_EQ(colors::parse_gpl(QString::fromUtf8(read_bytes(dir.filePath(QStringLiteral("palettes/Brand-2.gpl")))))
                  .palette,
              BRAND);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("palettes/Chart.gpl"))));

    // Through a template of the user's, one file per palette.
    QDir(dir.path()).mkpath(QStringLiteral("templates"));
    write_bytes(dir.filePath(QStringLiteral("templates/list.template")),
                "Hueloft template: Plain list (*.list)\n{{#colors}}{{hex}}\n{{/colors}}");
    hueloft->export_library();  // cancelled: shows the filters
    const std::vector<FileFilter> &offered = dialogs->requests.back().filters;
    // The user's template shows up as the last filter, labelled as a folder with one file per
    // palette.
    ASSERT_EQ(offered.back().label, QStringLiteral("Plain list, a folder with one file per palette"));
    dialogs->paths = {dir.filePath(QStringLiteral("lists"))};
    dialogs->chosen_filters = {int(offered.size()) - 1};
    hueloft->export_library();
    // Each color of Chart is written in upper-case hex through the template: 200 becomes C8,
    // giving #C80000, #00C800 and #0000C8.
    EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("lists/Chart.list"))), QByteArray("#C80000\n#00C800\n#0000C8\n"));
}

}  // namespace

namespace {

TEST_F(LibraryWindowTest, theWheelOverTheListScrollsIt_andThePageAtItsEnds)
{
    // Thirty more palettes make the list taller than its view, so its scroll bar has room, as the
    // check at 460 demands.
    for (int i = 0; i < 30; ++i)
        put(QStringLiteral("P%1.json").arg(i), QStringLiteral("Palette %1").arg(i), BRAND, BRAND[0]);
    list();
    root->resize(1220, 920);
    root->show();
    QCoreApplication::processEvents();
    QListView *view = panel()->list();
    QScrollBar *list_bar = view->verticalScrollBar();
    QScrollBar *page_bar = ui().viewport()->verticalScrollBar();
    ASSERT_GT(list_bar->maximum(), 0);
    // The wheel event goes straight to the list's viewport at (20, 20). A delta of -120 is one
    // notch scrolling down.
    const auto wheel = [&](int delta) {
        const QPointF at(20, 20);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    const int page = page_bar->value();
    wheel(-120);
    EXPECT_GT(list_bar->value(), 0);
    // While the list can still scroll, the wheel moves only the list and the page stays where it
    // was.
    EXPECT_EQ(page_bar->value(), page);
    list_bar->setValue(list_bar->maximum());
    wheel(-120);
    // Once the list is at its end, the same notch passes on to the page and scrolls it.
    EXPECT_GT(page_bar->value(), page);  // at the list's end the page goes on
}

TEST_F(LibraryWindowTest, tabReachesTheLibrarysControlsInPageOrder)
{
    // The walk starts at this button because, going by the expected order, the library's controls
    // come right after it in the focus chain.
    QWidget *widget = button(root.get(), QStringLiteral("PNG / SVG / CSS"));
    ASSERT_NE(widget, nullptr);
    QStringList order;
    for (int i = 0; i < 9; ++i) {
        widget = widget->nextInFocusChain();
        // Widgets that Tab cannot reach are skipped, so each of the nine stops is one the keyboard
        // actually lands on.
        while (!(widget->focusPolicy() & Qt::TabFocus))
            widget = widget->nextInFocusChain();
        const auto *push = qobject_cast<QPushButton *>(widget);
        // Each stop is recorded by its accessible name if it has one, otherwise by the button's
        // text.
        order << (!widget->accessibleName().isEmpty() ? widget->accessibleName() : push ? push->text() : QString());
    }
    EXPECT_EQ(order, QStringList({"Search palettes", "Near this color", "New palette", "Duplicate", "Delete",
                                  "Add to library", "Add files…", "Export library…", "Library"}));
}

}  // namespace
