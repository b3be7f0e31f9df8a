// The library on the disk: reading a folder, storing, adding and removing palettes, and
// files it could not read left alone.
#include "model/library.h"

#include "model/storage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace model;
using colors::Palette;
using colors::Rgb;

namespace {

// A file that cannot be opened reads as empty bytes.
QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns from the helper only when the open fails; the calling test
// goes on, marked failed.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets a fresh temporary home, with the library folder beside a workspace.json that
// never needs to exist.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trash of this test's own: never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        // The data home must exist for the trash to be made in it; one test replaces it with a
        // plain file.
        QDir(home.path()).mkpath("data");
        library.set_folder(folder());
    }
    QString folder() const { return library_folder(home.filePath("workspace.json")); }

    // Declared before library, so it is destroyed after it, members going in reverse order.
    QTemporaryDir home;
    Library library;
};

TEST(LibraryFolder, isTheWorkspaceNameWithItsLastSuffixReplaced)
{
    // Only the last suffix is replaced, as b.c.json becomes b.c.palettes; a name without one gets
    // .palettes added.
    EXPECT_EQ(library_folder("/a/workspace.json"), QStringLiteral("/a/workspace.palettes"));
    EXPECT_EQ(library_folder("/a/notes"), QStringLiteral("/a/notes.palettes"));
    EXPECT_EQ(library_folder("/a/b.c.json"), QStringLiteral("/a/b.c.palettes"));
}

TEST_F(LibraryTest, aMissingFolderIsAnEmptyLibrary_andTheFirstStoreMakesIt)
{
    // Reading a missing folder gives no entries and does not create it; the first add does.
    EXPECT_TRUE(read_library(folder()).empty());
    EXPECT_FALSE(QDir(folder()).exists());
    const QString file = library.add(QStringLiteral("Brand"), {{1, 2, 3}}, {1, 2, 3});
    EXPECT_EQ(file, QStringLiteral("Brand.json"));
    // The stored file holds exactly the encoded workspace in native_text form.
    EXPECT_EQ(bytes_of(library.path(file)),
              native_text(colors::encode_workspace(QStringLiteral("Brand"), {{1, 2, 3}}, {1, 2, 3})));
    ASSERT_EQ(library.entries().size(), 1u);
    EXPECT_EQ(library.entries()[0].name, QStringLiteral("Brand"));
}

TEST_F(LibraryTest, readsEveryPaletteFile_sorted_andListsUnreadableOnesWithTheirReason)
{
    // Beside two palettes lie broken JSON, files without the .json suffix and a folder named
    // folder.json; only the three .json files become entries.
    QDir().mkpath(folder());
    const QDir dir(folder());
    put(dir.filePath("b.json"), colors::encode_workspace("Brand 10", {{1, 1, 1}}, {1, 1, 1}).toUtf8());
    put(dir.filePath("a.json"), colors::encode_workspace("brand 2", {{2, 2, 2}, {3, 3, 3}}, {3, 3, 3}).toUtf8());
    put(dir.filePath("broken.json"), "{ not json");
    put(dir.filePath("notes.txt"), "not a palette");
    put(dir.filePath("Brand.tmp"), "a save cut short");
    QDir().mkpath(dir.filePath("folder.json"));

    const std::vector<LibraryEntry> entries = read_library(folder());
    ASSERT_EQ(entries.size(), 3u);
    // The two palettes come first, brand 2 before Brand 10, then the unreadable file with its
    // error text.
    EXPECT_EQ(entries[0].name, QStringLiteral("brand 2"));
    EXPECT_EQ(entries[0].selected, (Rgb{3, 3, 3}));
    EXPECT_EQ(entries[0].oklab.size(), 2u);
    EXPECT_EQ(entries[1].name, QStringLiteral("Brand 10"));
    EXPECT_EQ(entries[2].file, QStringLiteral("broken.json"));
    EXPECT_EQ(entries[2].error, QStringLiteral("Choose a valid Hueloft JSON palette."));

    // A file that could not be read is never written.
    library.set_entries(read_library(folder()));
    EXPECT_THROW(library.store("broken.json", "Mine", {{9, 9, 9}}, {9, 9, 9}), FileError);
    EXPECT_EQ(bytes_of(dir.filePath("broken.json")), QByteArray("{ not json"));
}

TEST_F(LibraryTest, addedFilesNeverTakeANameInUse_andTwoPalettesMayShareAName)
{
    const QString first = library.add("Brand", {{1, 1, 1}}, {1, 1, 1});
    // Written outside the library, so the expected Brand-3.json shows add also avoids names taken
    // on the disk since.
    put(library.path("Brand-2.json"), "written by someone else meanwhile");
    const QString second = library.add("Brand", {{2, 2, 2}}, {2, 2, 2});
    EXPECT_EQ(first, QStringLiteral("Brand.json"));
    EXPECT_EQ(second, QStringLiteral("Brand-3.json"));
    EXPECT_EQ(bytes_of(library.path("Brand-2.json")), QByteArray("written by someone else meanwhile"));
    EXPECT_EQ(library.entries().size(), 2u);
}

TEST_F(LibraryTest, storeReplacesTheFileWhole_andKeepsItsName)
{
    const QString file = library.add("Brand", {{1, 1, 1}}, {1, 1, 1});
    library.store(file, "Renamed", {{4, 4, 4}, {5, 5, 5}}, {5, 5, 5});
    // Read back from disk: the same file name with the new name and colors, and no Brand.tmp left
    // over.
    const LibraryEntry entry = read_library_file(folder(), file);
    EXPECT_EQ(entry.name, QStringLiteral("Renamed"));
    EXPECT_EQ(entry.colors, (Palette{{4, 4, 4}, {5, 5, 5}}));
    EXPECT_FALSE(QFile::exists(library.path("Brand.tmp")));
    EXPECT_EQ(library.entries().size(), 1u);
}

TEST_F(LibraryTest, remove_movesTheFileToTheTrashNeverDeletingIt)
{
    const QString file = library.add("Brand", {{1, 1, 1}}, {1, 1, 1});
    const QByteArray before = bytes_of(library.path(file));
    // Marking the file active and kept shows remove also clears both for it.
    library.set_active(file);
    library.kept[file] = {};
    EXPECT_EQ(library.remove(file), QStringLiteral("to the trash"));
    EXPECT_FALSE(QFile::exists(library.path(file)));
    // The bytes land unchanged in the trash under the data home set in SetUp.
    EXPECT_EQ(bytes_of(home.filePath("data/Trash/files/Brand.json")), before);
    EXPECT_TRUE(library.entries().empty());
    EXPECT_TRUE(library.active().isEmpty());
    EXPECT_TRUE(library.kept.empty());
}

TEST_F(LibraryTest, remove_withoutATrash_movesTheFileIntoDeleted)
{
    // A plain file where data should be leaves no place for a trash, so remove falls back to the
    // deleted folder.
    QDir(home.filePath("data")).removeRecursively();
    put(home.filePath("data"), "a file where the trash would be");
    const QString first = library.add("Brand", {{1, 1, 1}}, {1, 1, 1});
    const QByteArray before = bytes_of(library.path(first));
    EXPECT_EQ(library.remove(first), QStringLiteral("to “deleted” in the library folder"));
    EXPECT_EQ(bytes_of(library.path("deleted/Brand.json")), before);
    // A second palette of that file name goes beside the first, never over it.
    const QString again = library.add("Brand", {{2, 2, 2}}, {2, 2, 2});
    library.remove(again);
    EXPECT_EQ(bytes_of(library.path("deleted/Brand.json")), before);
    EXPECT_TRUE(QFile::exists(library.path("deleted/Brand-2.json")));
}

}  // namespace
