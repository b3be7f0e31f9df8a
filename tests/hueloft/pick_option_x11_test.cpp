// hueloft --pick with the real program under a real X server: a second X client shows
// single-pixel colors, xdotool moves, presses keys and clicks, and the printed color must be
// the pixel (or the square's mean in linear light) that the screen holds, read independently
// with import. Meanwhile a workbench has the default workspace open: --pick runs beside it
// and leaves its files and its lock as they were.
#include "colors/colors.h"
#include "tests/hueloft/x11_desktop.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using x11_desktop::XServer;

const QString OVERLAY_TITLE = QStringLiteral("^Hueloft screen pick$");

// Every file under a folder with its bytes and time of change.
QMap<QString, std::pair<QByteArray, QDateTime>> snapshot(const QString &folder)
{
    QMap<QString, std::pair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        files.insert(QDir(folder).relativeFilePath(path), {bytes, it.fileInfo().lastModified()});
    }
    return files;
}

// One run of hueloft --pick: where the pointer goes (native), the keys then pressed, how
// the pick ends ("click", "Return", "space", "Escape" or "right click"), and, for a pick,
// the side of the sample and the native pixel it is centred on.
struct Step {
    const char *name;
    QPoint pointer;
    QStringList keys;
    QString ending;
    int side = 1;
    QPoint picked;
};

}  // namespace

TEST(PickOption, printsThePickedColorOrNothingBesideAnOpenWorkspace)
{
    const QString missing =
        x11_desktop::missing_tool({"Xvfb", "xdotool", "import", HUELOFT_X11_PATTERN});
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    XServer server;
    ASSERT_TRUE(server.start(1600, 1200));
    QProcess &pattern = server.launch(QStringLiteral(HUELOFT_X11_PATTERN),
                                      {QStringLiteral("1300"), QStringLiteral("1000"), QStringLiteral("120"),
                                       QStringLiteral("40")});
    ASSERT_TRUE(x11_desktop::wait_for_line(pattern, "ready"));

    // A saved default workspace, open in a workbench that holds its lock.
    QTemporaryDir local;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LOCALAPPDATA"), local.path());
    const QString folder = local.filePath(QStringLiteral("Quorvane/Hueloft"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile workspace(folder + QStringLiteral("/workspace.json"));
        ASSERT_TRUE(workspace.open(QIODevice::WriteOnly));
        workspace.write(colors::encode_workspace(QStringLiteral("Studio"), {{17, 34, 51}}, {68, 85, 102}).toUtf8());
    }
    QProcess &workbench = server.launch(QStringLiteral(HUELOFT_BINARY), {}, extra);
    ASSERT_FALSE(server.window_of(workbench, QStringLiteral("^Hueloft —")).isEmpty());
    const auto before = snapshot(local.path());
    ASSERT_GE(before.size(), 3) << "the folder, the workspace and the workbench's lock";

    const Step steps[] = {
        {"a click", {1310, 1010}, {}, QStringLiteral("click"), 1, {1310, 1010}},
        {"3 and Return", {1330, 1020}, {QStringLiteral("3")}, QStringLiteral("Return"), 3, {1330, 1020}},
        {"5, an arrow and Space", {1350, 1020}, {QStringLiteral("5"), QStringLiteral("Right")},
         QStringLiteral("space"), 5, {1351, 1020}},
        {"3, then 1 and a click", {1370, 1030}, {QStringLiteral("3"), QStringLiteral("1")}, QStringLiteral("click"), 1,
         {1370, 1030}},
        {"Escape", {1360, 1030}, {QStringLiteral("3")}, QStringLiteral("Escape"), 1, {}},
        {"a right click", {1380, 1020}, {}, QStringLiteral("right click"), 1, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const bool picks = step.ending != QLatin1String("Escape") && step.ending != QLatin1String("right click");
        QByteArray expected;
        if (picks) {
            const int half = step.side / 2;
            const QImage area =
                server.screenshot(QRect(step.picked - QPoint(half, half), QSize(step.side, step.side)));
            ASSERT_EQ(area.size(), QSize(step.side, step.side));
            colors::Palette pixels;
            for (int y = 0; y < area.height(); ++y) {
                for (int x = 0; x < area.width(); ++x)
                    pixels.push_back({qRed(area.pixel(x, y)), qGreen(area.pixel(x, y)), qBlue(area.pixel(x, y))});
            }
            expected = colors::rgb_hex(colors::mean_in_linear_light(pixels)).toLatin1() + '\n';
        }
        const QString x = QString::number(step.pointer.x()), y = QString::number(step.pointer.y());
        server.xdotool({QStringLiteral("mousemove"), x, y});
        QProcess &pick = server.launch(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--pick")}, extra);
        ASSERT_FALSE(server
                         .xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), OVERLAY_TITLE},
                                  20000)
                         .trimmed()
                         .isEmpty())
            << "the eyedropper did not come up: " << pick.readAllStandardError().toStdString();
        server.xdotool({QStringLiteral("mousemove"), x, y});
        for (const QString &key : step.keys)
            server.xdotool({QStringLiteral("key"), key});
        if (step.ending == QLatin1String("click"))
            server.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        else if (step.ending == QLatin1String("right click"))
            server.xdotool({QStringLiteral("click"), QStringLiteral("3")});
        else
            server.xdotool({QStringLiteral("key"), step.ending});
        ASSERT_TRUE(pick.waitForFinished(20000)) << "the eyedropper stayed";
        EXPECT_EQ(pick.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pick.exitCode(), picks ? 0 : 1);
        EXPECT_EQ(pick.readAllStandardOutput().toStdString(), expected.toStdString());
    }

    // The workbench is still there, and nothing of its workspace changed.
    EXPECT_EQ(workbench.state(), QProcess::Running);
    EXPECT_EQ(snapshot(local.path()), before);
}
