#pragma once
// The UI kit as the game drives it: the kit's system object, the movie
// loader with its file opener, the log, the command handler through which a
// movie calls the game, the text clipboard, and the render side (command
// queue, HAL on the engine's device, 2D renderer). The kit plays UI scripts
// (see README.md) instead of vector movies and draws nothing.
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

namespace Scaleform
{
enum LogMessageType
{
    Log_Message, // plain text with a line end
    Log_Warning, // "Warning: " and a line end
    Log_Error,   // "Error: " and a line end
    Log_Assert,  // "Assert: " and a line end
    Log_Text,    // plain text, no line end
};

// Receives every message of the kit. The base writes nothing.
class Log
{
public:
    virtual ~Log() = default;
    virtual void LogMessageVarg(LogMessageType type, const char* format, va_list args);
    void LogMessage(LogMessageType type, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Formats one message as the kit writes it: the type's prefix, the text
    // and the type's line end, cut to fit size bytes with its terminator.
    // Returns the length written.
    static int FormatLog(char* buffer, int size, LogMessageType type, const char* format, va_list args);

    // The kit's global log; a log that writes nothing until one is set.
    static Log* GetGlobalLog();
    static void SetGlobalLog(std::shared_ptr<Log> log);
    static bool HasGlobalLog();
    static std::shared_ptr<Log> GetDefaultLog();
};

// A file as the kit reads it. Origins of Seek: 0 start, 1 current, 2 end.
class File
{
public:
    virtual ~File() = default;
    virtual const char* GetFilePath() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsWritable() = 0;
    virtual int Tell() = 0;
    virtual int64_t LTell() = 0;
    virtual int GetLength() = 0;
    virtual int64_t LGetLength() = 0;
    virtual int GetErrorCode() = 0;
    virtual int Write(const uint8_t* buffer, int count) = 0;
    virtual int Read(uint8_t* buffer, int count) = 0;
    virtual int SkipBytes(int count) = 0;
    virtual int BytesAvailable() = 0;
    virtual bool Flush() = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int64_t LSeek(int64_t offset, int origin) = 0;
    virtual bool ChangeSize(int newSize) = 0;
    virtual int CopyFromStream(File* source, int count) = 0;
    virtual bool Close() = 0;
    bool Rewind() { return Seek(0, 0) == 0; }
};

namespace GFx
{
class Movie;
class MovieDef;

// Opens the movie files and every file a movie refers to. A file is always
// returned; one that could not be opened is not valid.
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    virtual std::unique_ptr<File> OpenFile(const char* url) = 0;
};

// Receives the commands a movie sends to its program: the command text and
// its argument text.
class FSCommandHandler
{
public:
    virtual ~FSCommandHandler() = default;
    virtual void Callback(Movie* movie, const char* command, const char* args) = 0;
};

// The movie's clipboard: the text a text field would paste.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;
    void SetText(const char* text, size_t length);
    const std::string& GetText() const { return m_sText; }

private:
    std::string m_sText;
};

// The kit's process state; made once before any other kit object.
class System
{
public:
    System();
    ~System();
    static bool IsInitialized();
};
} // namespace GFx

namespace Render
{
class HAL;
class Renderer2D;

class ThreadCommand
{
public:
    virtual ~ThreadCommand() = default;
    virtual void Execute() = 0;
};

// Where the kit sends its render work, and where it asks for the renderer.
class ThreadCommandQueue
{
public:
    struct Interfaces
    {
        HAL* pHAL = nullptr;
        Renderer2D* pRenderer2D = nullptr;
        void* pTextureManager = nullptr;
        uint32_t RenderThreadID = 0;
    };

    virtual ~ThreadCommandQueue() = default;
    virtual void PushThreadCommand(ThreadCommand* command) = 0;
    virtual void GetRenderInterfaces(Interfaces* interfaces) = 0;
};

// The kit's renderer back end on the engine's device.
class HAL
{
public:
    struct InitParams
    {
        void* pDevice = nullptr;
        void* pContext = nullptr;
        uint32_t ConfigFlags = 0;
    };

    explicit HAL(ThreadCommandQueue* queue) : m_pQueue(queue) {}
    // False without a device.
    bool InitHAL(const InitParams& params);
    void ShutdownHAL() { m_bInitialized = false; }
    bool IsInitialized() const { return m_bInitialized; }
    uint32_t GetConfigFlags() const { return m_uConfigFlags; }
    void* GetTextureManager() { return &m_textureManager; }
    ThreadCommandQueue* GetQueue() const { return m_pQueue; }
    // The engine's device was lost or has been reset.
    void PrepareForReset() { ++m_iResets; m_bLost = true; }
    void RestoreAfterReset() { m_bLost = false; }
    bool IsLost() const { return m_bLost; }

private:
    ThreadCommandQueue* m_pQueue;
    bool m_bInitialized = false;
    bool m_bLost = false;
    int m_iResets = 0;
    uint32_t m_uConfigFlags = 0;
    int m_textureManager = 0;
};
} // namespace Render
} // namespace Scaleform
