#pragma once
// What a check found, written one line each as it is found: "file:line:column: message", or
// "file:line: message" / "file: message" where less of a position is known.

#include <ostream>
#include <string>

namespace checker {

// Where a finding stands; line and column 0 when unknown.
struct Position {
    std::u16string file;
    long line = 0;
    long column = 0;
};

class CheckReport {
public:
    explicit CheckReport(std::ostream& out) : m_out(out) {}

    // Something Fennick would read otherwise than the author meant, or fail on.
    void error(const Position& where, const std::u16string& message);
    // Something that works but is likely unintended: counted, but no failure.
    void warning(const Position& where, const std::u16string& message);
    // What the check learnt (a signer, what this machine would do): neither counted nor a fault.
    void note(const Position& where, const std::u16string& message);

    int errors() const { return m_nErrors; }
    int warnings() const { return m_nWarnings; }

    // "N errors, M warnings" with the right plurals.
    std::string summary() const;

private:
    void write(const Position& where, const char* kind, const std::u16string& message);

    std::ostream& m_out;
    int m_nErrors = 0;
    int m_nWarnings = 0;
};

} // namespace checker
