#pragma once
// Progress and cancellation of a long job on the user-interface thread.
// Objects are never deleted through this interface, so it has no virtual
// destructor.

class IPlgProgress {
public:
    virtual int SetStep(int step) = 0;
    virtual int StepIt() = 0;
    virtual int SetPos(int position) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetText(const wchar_t* text) = 0;
    // Lets pending messages through, then answers whether the user
    // cancelled: non-zero when so.
    virtual int IsCancelled() = 0;

protected:
    IPlgProgress() = default;
    IPlgProgress(const IPlgProgress&) = default;
    IPlgProgress& operator=(const IPlgProgress&) = default;
    ~IPlgProgress() = default;
};
