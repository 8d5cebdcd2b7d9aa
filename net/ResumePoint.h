#pragma once
// Where a cut body may go on: the validator of the answer that began it, so that the next try asks
// for the rest with Range and If-Range, and the checks that the answer is that rest.

#include "platform/base/WinTypes.h"
#include "platform/inet/Internet.h"

#include <string>

class ResumePoint {
public:
    // Takes the answer that begins a whole body: its validator, a strong entity tag, else the
    // modification date (none: the body cannot be resumed).
    void Begin(HINTERNET request);
    // Forgets the body, so the next try asks for it whole.
    void Forget() { m_validator.clear(); }

    // Whether the rest of a body of which received bytes came can be asked for.
    bool CanResume(ULONGLONG received) const { return received > 0 && !m_validator.empty(); }
    // The request header lines that ask for the rest from offset on, if it is still that body.
    std::u16string Headers(ULONGLONG offset) const;
    // Whether a partial answer (206) carries the rest asked for from offset on.
    bool IsTheRest(HINTERNET request, ULONGLONG offset) const;

private:
    std::u16string m_validator;
};
