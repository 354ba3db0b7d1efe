#pragma once
// What the script machine needs of the object that owns an execution
// instance: somewhere to hand the run-time error lines of that object's
// script. Game objects implement it; an instance made for an owner forwards
// its onOutput here.
class IScriptOwner
{
public:
    virtual ~IScriptOwner() = default;
    // One new run-time error line ("file (line): message"), without line end.
    virtual void onScriptOutput(const char* text) = 0;
};
