// A workbench killed with SIGKILL in the middle of switching palettes never loses one: a child
// process runs the workbench on a library of three palettes, changes the palette being edited
// and switches to the next one, again and again, saying after each switch which version of the
// palette it left is saved (and, every other time, saving the workspace before switching, as
// the half-second save after an edit does); it is killed at random moments, 200 times, and after every kill
// each palette is found, whole, with at least the version last said to be saved (in its
// library file, or in the workspace for the palette being edited). Every start of the child
// also brings the library file of the palette being edited up to date with the workspace.
#include "hueloft/hueloft.h"
#include "model/library.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

namespace {

const QStringList NAMES = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
constexpr int KILLS = 200;

// A palette's version lives in its first swatch; the other swatches never change.
Rgb version_color(int version) { return {(version >> 16) & 255, (version >> 8) & 255, version & 255}; }
int version_of(const Palette &palette) { return palette.front().r << 16 | palette.front().g << 8 | palette.front().b; }

Palette palette_of(int version, int k) { return {version_color(version), {k * 40, 100, 200}, {7, 7, k}}; }

QString workspace_path(const QString &dir) { return QDir(dir).filePath(QStringLiteral("workspace.json")); }

[[noreturn]] void run_child(const QString &dir)
{
    int argc = 1;
    char name[] = "library_kill";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget root;
    Hueloft workbench(&root, workspace_path(dir));
    workbench.library_listed(model::read_library(model::library_folder(workspace_path(dir))));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const QString left = workbench.name();
        const int version = version_of(workbench.colors()) + 1;
        workbench.select_swatch(0);
        workbench.set_rgb(version_color(version));
        workbench.replace_color();
        if (version % 2 == 0) {  // as the half-second save after an edit would
            if (!workbench.save_state())
                std::_Exit(4);
            std::printf("saved %s %d\n", qPrintable(left), version);
            std::fflush(stdout);
        }
        const QString before = workbench.library().active();
        workbench.next_palette();
        if (workbench.library().active() == before)  // the last of the list: back to the first
            workbench.switch_palette(workbench.library().entries().front().file);
        if (workbench.library().active() == before)
            std::_Exit(3);  // a switch failed
        std::printf("saved %s %d\n", qPrintable(left), version);
        std::fflush(stdout);
    }
}

// The newest copy of each palette on the disk, by name: the workspace's for the palette it
// belongs to, else the library file's. Fails the test for a file that does not read whole.
std::map<QString, int> versions_on_disk(const QString &dir)
{
    std::map<QString, int> versions;
    const colors::Workspace workspace =
        colors::decode_workspace(QString::fromUtf8(read_binary_file(workspace_path(dir))));
    const QString folder = model::library_folder(workspace_path(dir));
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const colors::Workspace palette =
            colors::decode_workspace(QString::fromUtf8(read_binary_file(QDir(folder).filePath(file))));
        EXPECT_FALSE(versions.count(palette.name)) << "two files hold " << palette.name.toStdString();
        versions[palette.name] = version_of(file == workspace.library ? workspace.palette : palette.palette);
    }
    EXPECT_TRUE(versions.count(workspace.name));
    EXPECT_EQ(versions[workspace.name], version_of(workspace.palette));
    return versions;
}

TEST(LibraryKill, everyPaletteSurvives200KillsWhileSwitching)
{
    QTemporaryDir dir;
    const QString folder = model::library_folder(workspace_path(dir.path()));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int k = 0; k < 3; ++k) {
        model::Library library;
        library.set_folder(folder);
        library.add(NAMES[k], palette_of(0, k), palette_of(0, k)[1]);
    }
    write_text_file(workspace_path(dir.path()),
                           colors::encode_workspace(NAMES[0], palette_of(0, 0), palette_of(0, 0)[1],
                                                    QStringLiteral("Alpha.json")));

    std::mt19937 random(20261215);
    std::map<QString, int> saved = {{NAMES[0], 0}, {NAMES[1], 0}, {NAMES[2], 0}};
    int switches = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--child"), dir.path()});
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        while (!output.contains("ready\n")) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << "the child did not start: " << output.toStdString();
            output += child.readAllStandardOutput();
        }
        // Some kills land right after the start, most in the middle of a switch.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(20000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child stopped by itself";
        output += child.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n')) {
            if (!line.startsWith("saved "))
                continue;
            const QList<QByteArray> parts = line.split(' ');
            saved[QString::fromUtf8(parts[1])] = parts[2].toInt();
            ++switches;
        }
        const std::map<QString, int> found = versions_on_disk(dir.path());
        ASSERT_EQ(found.size(), 3u) << "after kill " << kill;
        for (const auto &[name, version] : saved)
            ASSERT_GE(found.at(name), version) << name.toStdString() << " after kill " << kill;
    }
    EXPECT_GT(switches, KILLS);  // the kills did land among switches
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        run_child(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    int qt_argc = 1;
    QCoreApplication app(qt_argc, argv);
    return RUN_ALL_TESTS();
}
