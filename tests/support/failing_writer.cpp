/*
 * Test doubles for file writing. FailingDevice forwards writes to a target device until its byte
 * allowance runs out, then fails with a set reason. FailingWriter wraps each file in such a device
 * while a limit is set, giving each one the full allowance, and can make folder flushing throw.
 */
#include "failing_writer.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

FailingDevice::FailingDevice(QIODevice &target, qint64 room, QString reason)
    : target(target), room(room), reason(std::move(reason))
{
    // Opened unbuffered so every write reaches writeData at once and the allowance counts bytes as
    // they are written.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FailingDevice::writeData(const char *data, qint64 size)
{
    if (room <= 0) {
        setErrorString(reason);
        return -1;
    }
    // A write larger than the room left is cut short: with 16 left, a 40-byte write passes 16 and
    // returns 16, and the next call fails.
    const qint64 written = target.write(data, std::min(size, room));
    if (written < 0) {
        setErrorString(target.errorString());
        return -1;
    }
    room -= written;
    return written;
}

std::unique_ptr<QIODevice> FailingWriter::device_for(QFile &file)
{
    // With no limit set, no wrapping device is made.
    if (room == UNLIMITED)
        return nullptr;
    return std::make_unique<FailingDevice>(file, room, reason);
}

void FailingWriter::flush_folder(const QString &path)
{
    // The thrown error carries the system message for EACCES.
    if (folder_flush_fails)
        throw FileError(QString::fromLocal8Bit(std::strerror(EACCES)));
    Writer::flush_folder(path);
}

QString FailingWriter::too_large() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }
