#pragma once
// Where a cut body may go on: the validator of the answer that began it, so that the next try asks
// for the rest with Range and If-Range, and the checks that the answer is that rest.

#include "platform/base/WinTypes.h"
#include "platform/inet/Internet.h"

#include <optional>
#include <string>

class ResumePoint {
public:
    // Takes the answer that begins a whole body, of the announced length (if any): its validator, a
    // strong entity tag, else the modification date (none: the body cannot be resumed).
    void Begin(HINTERNET request, std::optional<ULONGLONG> length);
    // Forgets the body, so the next try asks for it whole.
    void Forget() { m_validator.clear(); }

    // Whether the rest of a body of which received bytes came can be asked for.
    bool CanResume(ULONGLONG received) const { return received > 0 && !m_validator.empty(); }
    // The request header lines that ask for the rest from offset on, if it is still that body.
    std::u16string Headers(ULONGLONG offset) const;
    // The whole body's length when a partial answer (206, of the announced length, if any) is the
    // rest of this body from offset on: its validator is the one If-Range named, its Content-Range
    // runs from offset to the end of a body as long as the first answer announced (or, when that
    // announced none, of the length it names). nullopt for any other answer: a part of another
    // version of the file, or another part.
    std::optional<ULONGLONG> RestOf(HINTERNET request, ULONGLONG offset,
                                    std::optional<ULONGLONG> length) const;

private:
    std::u16string m_validator;
    std::optional<ULONGLONG> m_length;
};
