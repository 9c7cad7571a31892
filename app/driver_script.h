// Parsing of screen-test scripts: one step per line, words and quoted texts.
#pragma once
#include <string>
#include <vector>

struct DriverStep {
    int line;                          // 1-based line in the script
    std::wstring source;               // the line as written, for messages
    std::vector<std::wstring> words;   // words; quoted texts unquoted, flagged in quoted
    std::vector<bool> quoted;
};

// Splits a script into steps; blank lines and lines starting with '#' are skipped. Inside
// quotes, \" is a quote, \\ a backslash and \n a line break. On a syntax error returns false
// with the line number and message in `error`.
bool ParseDriverScript(const std::wstring& text, std::vector<DriverStep>* steps,
                       std::wstring* error);
// Whether `found` matches `pattern`, where %1 to %9 in the pattern stand for any text.
bool MatchWithInserts(const std::wstring& pattern, const std::wstring& found);
