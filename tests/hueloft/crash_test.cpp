// A process that is killed while it saves never leaves a broken workspace file:
// a child saves a changing workspace again and again and is killed with SIGKILL at
// random moments; after every kill the workspace file and its backup are whole, and a
// workspace reached through a link is still reached through it.
#include "model/storage.h"

#include "colors/colors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Version k of the workspace: its name tells k, its size changes from version to version.
QString version_text(long long k)
{
    colors::Palette palette;
    const int n = 1 + int((k * 37) % 128);
    for (int i = 0; i < n; ++i)
        palette.push_back({int((k + i) % 256), int((k * 3 + i * 7) % 256), int((k * 11 + i) % 256)});
    return colors::encode_workspace(QStringLiteral("Version %1").arg(k), palette, palette.back());
}

// The version that a file holds, after checking that it holds that version exactly.
long long version_in(const QString &path)
{
    const QString text = read_text_file(path);
    const colors::Workspace workspace = colors::decode_workspace(text);
    bool ok = false;
    const long long k = workspace.name.mid(QStringLiteral("Version ").size()).toLongLong(&ok);
    EXPECT_TRUE(ok) << workspace.name.toStdString();
    EXPECT_EQ(text, version_text(k));
    return k;
}

// Saves versions first, first + 1, ... forever, writing one byte to `done` after each.
[[noreturn]] void save_forever(const QString &path, long long first, int done)
{
    try {
        for (long long k = first;; ++k) {
            make_parent_folder(path);
            replace_with_backup(path, version_text(k));
            const char byte = 1;
            if (write(done, &byte, 1) != 1)
                _exit(2);
        }
    } catch (...) {
        _exit(3);
    }
}

// Saves through `path` in child processes killed at random moments, 200 times; `file` is
// the file that the saves finally replace (the end of the link when path is one).
void kill_while_saving(const QString &path, const QString &file)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_us(0, 15000);  // a save takes a few ms
    const bool link = QFileInfo(path).isSymLink();

    long long next = 0;  // the first version the next child writes
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipe_ends[0]);
            save_forever(path, next, pipe_ends[1]);
        }
        close(pipe_ends[1]);

        // Once the child has finished a save, it is killed at a random moment.
        char bytes[4096];
        ASSERT_EQ(read(pipe_ends[0], bytes, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;
        long long saved = 1;  // saves the child finished and reported
        for (ssize_t n; (n = read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
            saved += n;
        close(pipe_ends[0]);

        // The workspace holds the last reported version, or the one after it when the
        // kill came between its move and its report; the backup holds an older version,
        // or the same one when the kill came between the backup copy and the move.
        const long long last = next + saved - 1;
        const long long k = version_in(file);
        EXPECT_TRUE(k == last || k == last + 1) << k << " after " << last;
        if (QFileInfo::exists(backup_path(file))) {
            EXPECT_LE(version_in(backup_path(file)), k);
        }
        EXPECT_EQ(QFileInfo(path).isSymLink(), link);
        if (::testing::Test::HasFailure())
            return;
        next = last + 2;
    }
}

}  // namespace

TEST(Crash, killedWhileSaving_workspaceAndBackupStayWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvane/Hueloft/workspace.json"));
    kill_while_saving(path, path);
}

// Through a link, the file it leads to stays whole and the link stays a link.
TEST(Crash, killedWhileSavingThroughALink_linkAndTargetStayWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("workspace.json"));
    const QString file = dir.filePath(QStringLiteral("synced/real.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral("synced/real.json"), path));
    kill_while_saving(path, file);
    EXPECT_FALSE(QFileInfo::exists(backup_path(path)));
}
#else
TEST(Crash, killedWhileSaving_workspaceAndBackupStayWhole) { GTEST_SKIP() << "needs fork and SIGKILL"; }
TEST(Crash, killedWhileSavingThroughALink_linkAndTargetStayWhole) { GTEST_SKIP() << "needs fork and SIGKILL"; }
#endif
