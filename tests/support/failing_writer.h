// A writer whose files fill up: each file takes `room` bytes, then its device fails with
// `reason`, as a full disk or a file-size limit does; and a folder flush that can fail.
#pragma once

#include "model/storage.h"

#include <QIODevice>
#include <QString>

#include <limits>
#include <memory>

// Passes writes on to a device until `room` bytes have gone through, then fails them.
class FailingDevice final : public QIODevice {
public:
    FailingDevice(QIODevice &target, qint64 room, QString reason);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    QIODevice &target;
    qint64 room;
    QString reason;
};

class FailingWriter final : public Writer {
public:
    static constexpr qint64 UNLIMITED = std::numeric_limits<qint64>::max();

    qint64 room = UNLIMITED;        // bytes each file takes; UNLIMITED: writes go straight to the file
    QString reason = too_large();   // what a device says once its file is full
    bool folder_flush_fails = false;

    std::unique_ptr<QIODevice> device_for(QFile &file) override;
    void flush_folder(const QString &path) override;

    // The system's words for a file that may grow no further ("File too large").
    static QString too_large();
};

// Files written while it lives take at most `bytes` each: a full disk.
class FullDisk {
public:
    FullDisk(FailingWriter &writer, qint64 bytes) : writer(writer), old(writer.room) { writer.room = bytes; }
    ~FullDisk() { writer.room = old; }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    FailingWriter &writer;
    qint64 old;
};

// Folder flushes fail while it lives, as in a folder that the user may write but not read.
class FailingFolderFlush {
public:
    explicit FailingFolderFlush(FailingWriter &writer) : writer(writer) { writer.folder_flush_fails = true; }
    ~FailingFolderFlush() { writer.folder_flush_fails = false; }
    FailingFolderFlush(const FailingFolderFlush &) = delete;
    FailingFolderFlush &operator=(const FailingFolderFlush &) = delete;

private:
    FailingWriter &writer;
};
