#pragma once

// The caller's source line, taken as a default argument: `SourceLine where = SourceLine::current()`.
// It is the line std::source_location would give; the fuzzing build's compiler cannot provide that one.
class SourceLine {
public:
    static constexpr SourceLine current(int line = __builtin_LINE()) { return SourceLine(line); }
    constexpr int line() const { return m_line; }

private:
    constexpr explicit SourceLine(int line) : m_line(line) {}
    int m_line;
};
