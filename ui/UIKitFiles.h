#pragma once
// What the UI kit calls back for files and messages: the file opener that
// reads every UI file from the game's packages, its file, and the log.
#include "platform/uikit/Kit.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class CPackageFile;

// A package file as the kit's file. Without an open package file every
// read, seek and size answers -1 (0 for the sizes) and the file is invalid.
class CGFXPackFile : public Scaleform::File
{
public:
    // Passes the path unchanged to the package manager; the file exists
    // even when the open failed.
    explicit CGFXPackFile(const char* path);
    ~CGFXPackFile() override;

    const char* GetFilePath() override { return m_sPath.c_str(); }
    bool IsValid() override { return m_pFile != nullptr; }
    bool IsWritable() override { return false; }
    int Tell() override;
    int64_t LTell() override { return Tell(); }
    int GetLength() override;
    int64_t LGetLength() override { return GetLength(); }
    int GetErrorCode() override { return 0; }
    int Write(const uint8_t*, int) override { return -1; }
    int Read(uint8_t* buffer, int count) override;
    int SkipBytes(int count) override;
    int BytesAvailable() override;
    bool Flush() override { return false; }
    int Seek(int offset, int origin) override;
    int64_t LSeek(int64_t offset, int origin) override;
    bool ChangeSize(int) override { return false; }
    int CopyFromStream(Scaleform::File*, int) override { return -1; }
    bool Close() override;

private:
    CPackageFile* m_pFile;
    std::string m_sPath;
};

class FxPlayerFileOpener : public Scaleform::GFx::FileOpener
{
public:
    std::unique_ptr<Scaleform::File> OpenFile(const char* url) override;
};

// The kit's log into two files: every message into the main file, and a
// message that holds "Error" also into path + ".err", flushed at once.
// Disabled, or without a path, it opens no file and writes nothing.
class COstrelLog : public Scaleform::Log
{
public:
    static constexpr int MESSAGE_BYTES = 2048;

    COstrelLog(bool enabled, const char* path);
    ~COstrelLog() override;
    COstrelLog(const COstrelLog&) = delete;
    COstrelLog& operator=(const COstrelLog&) = delete;

    void LogMessageVarg(Scaleform::LogMessageType type, const char* format, va_list args) override;
    bool isEnabled() const { return m_bEnabled; }
    bool hasFiles() const { return m_pMain || m_pErrors; }

private:
    bool m_bEnabled;
    FILE* m_pMain = nullptr;
    FILE* m_pErrors = nullptr;
    // Both hosts' threads may write through the kit's logs.
    std::mutex m_mutex;
};

// The movie loader's log: warnings and errors of a load (a movie that does
// not open, a script line that does not parse) go to the game's print
// channel, so they reach the trace log; plain messages are dropped.
class CKitTraceLog : public Scaleform::Log
{
public:
    void LogMessageVarg(Scaleform::LogMessageType type, const char* format, va_list args) override;
};
