#pragma once
// What the module loop needs of the root game object. The root object lives
// on the main thread from the first timer tick of the window until the
// message loop ends; the window procedure and the idle loop reach it only
// through these calls.
#include <cstdint>
#include <memory>

#include "platform/win/Types.h"

class CFGREADER;

class IGameRoot
{
public:
    virtual ~IGameRoot() = default;

    // The folder the process started in (shorter than 1024 characters).
    virtual void setStartDirectory(const char* path) = 0;
    // Builds every long-lived service; false makes the loop quit (shutdown
    // still runs on the half-built object).
    virtual bool init(HWND window, HINSTANCE instance, CFGREADER* commandLine) = 0;
    // One paced frame step; false asks the loop to quit.
    virtual bool frame() = 0;
    // Called once after the message loop ended, before the object is destroyed.
    virtual void shutdown() = 0;
    // After shutdown: 0 when the run did what it was asked, else the status
    // the process ends with (CommandLine.h).
    virtual int exitStatus() const { return 0; }

    virtual void setActive(bool active) = 0;
    // A typed character (a wide character, never 0).
    virtual void onCharacter(uint32_t character) = 0;
    // The pointer over the window, in client pixels; wheel in wheel units.
    virtual void setUiMousePosition(float x, float y, float wheel) = 0;
    // Text another program put on the clipboard.
    virtual void onClipboardText(const char* text) = 0;
    // True while the simulation thread hosts or joins a network game: the
    // window handshake answers 101 then, else 100.
    virtual bool isNetworkGame() const = 0;
};

// Builds the root object. The entry passes 0 and 0 for the first two values
// and the graphics-library flag (a Direct3D wrapper library lies in the start
// directory). Null means there is no root object to run.
using GameRootFactory = std::unique_ptr<IGameRoot> (*)(uint64_t first, uint64_t second, bool graphicsLibrary);

// The factory the window procedure uses on its first timer tick; null (the
// default) leaves the window without a root object until it is closed.
void setGameRootFactory(GameRootFactory factory);
