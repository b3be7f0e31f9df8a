// A private X server for tests that drive the real program beside other X clients:
// Xvfb, the programs started on it, and the tools that move the pointer and read the screen.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace x11_desktop {

// Runs a tool to its end and gives its output; empty when it took longer than timeout_ms.
inline QByteArray run_tool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                           int timeout_ms = 30000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput();
}

// The first of the programs that is not installed (a path counts when it is not empty),
// or an empty text.
inline QString missing_tool(std::initializer_list<const char *> tools)
{
    for (const char *tool : tools) {
        const QString name = QString::fromLocal8Bit(tool);
        if (name.isEmpty())
            return QStringLiteral("a test helper");
        if (QStandardPaths::findExecutable(name).isEmpty() && !QFileInfo(name).isExecutable())
            return name;
    }
    return {};
}

// Reads the process's output lines until one is `line`; false when the process ends or
// timeout_ms pass first. Every line read is added to seen.
inline bool wait_for_line(QProcess &process, const QByteArray &line, QByteArrayList *seen = nullptr,
                          int timeout_ms = 20000)
{
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QByteArray next = process.readLine().trimmed();
            if (seen)
                seen->append(next);
            if (next == line)
                return true;
        }
        if (!process.waitForReadyRead(int(deadline.remainingTime())) && !process.canReadLine())
            return false;
    }
    return false;
}

class XServer {
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Ends the programs started on it, then the server.
    ~XServer()
    {
        for (auto it = programs.rbegin(); it != programs.rend(); ++it)
            end(**it);
        end(xvfb);
    }

    // A server with one screen of width x height; false when it did not start.
    bool start(int width, int height)
    {
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForStarted())
            return false;
        while (!xvfb.canReadLine()) {
            if (!xvfb.waitForReadyRead(20000))
                return false;
        }
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(xvfb.readLine().trimmed()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        return true;
    }

    // Starts a program on this server, with extra variables in its environment; it is
    // ended with the server.
    QProcess &launch(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &extra = QProcessEnvironment())
    {
        programs.push_back(std::make_unique<QProcess>());
        QProcess &process = *programs.back();
        QProcessEnvironment program_env = env;
        program_env.insert(extra);
        process.setProcessEnvironment(program_env);
        process.start(program, arguments);
        process.waitForStarted();
        return process;
    }

    QByteArray xdotool(const QStringList &arguments, int timeout_ms = 30000)
    {
        return run_tool(QStringLiteral("xdotool"), arguments, env, timeout_ms);
    }

    // The visible top-level window of a process whose title matches the pattern, once it
    // is there; empty when none came within 20 seconds.
    QByteArray window_of(const QProcess &process, const QString &title)
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(process.processId()),
                        QStringLiteral("--name"), title},
                       20000)
            .trimmed()
            .split('\n')
            .first();
    }

    // The window that has the keyboard focus, as X tells it.
    QByteArray focused_window()
    {
        return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).trimmed();
    }

    // The whole screen, read by another program; area, when given, is cut from it.
    QImage screenshot(const QRect &area = QRect())
    {
        QStringList arguments = {QStringLiteral("-window"), QStringLiteral("root")};
        if (area.isValid()) {
            arguments << QStringLiteral("-crop")
                      << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
        }
        arguments << QStringLiteral("png:-");
        return QImage::fromData(run_tool(QStringLiteral("import"), arguments, env));
    }

    QProcessEnvironment env;

private:
    static void end(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess xvfb;
    std::vector<std::unique_ptr<QProcess>> programs;
};

// The first solid patch of exactly this color within area (one at least 16 pixels square),
// grown along its middle row and column to the patch's whole width and height; empty
// when there is none. Gradients that pass through the color leave no such patch.
inline QRect find_color(const QImage &image, QRgb color, const QRect &area)
{
    constexpr int SIDE = 16;
    const QRect inside = area.intersected(image.rect());
    const auto is = [&](int x, int y) {
        return image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    };
    const auto solid = [&](int left, int top) {
        for (int y = top; y < top + SIDE; ++y) {
            for (int x = left; x < left + SIDE; ++x) {
                if (!is(x, y))
                    return false;
            }
        }
        return true;
    };
    for (int y = inside.top(); y <= inside.bottom() - SIDE + 1; ++y) {
        for (int x = inside.left(); x <= inside.right() - SIDE + 1; ++x) {
            if (!is(x, y) || !solid(x, y))
                continue;
            const int row = y + SIDE / 2, column = x + SIDE / 2;
            int left = column, right = column, top = row, bottom = row;
            while (is(left - 1, row))
                --left;
            while (is(right + 1, row))
                ++right;
            while (is(column, top - 1))
                --top;
            while (is(column, bottom + 1))
                ++bottom;
            return QRect(QPoint(left, top), QPoint(right, bottom));
        }
    }
    return {};
}

}  // namespace x11_desktop
