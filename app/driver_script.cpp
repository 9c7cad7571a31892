// Parsing of screen-test scripts.
#include "app/driver_script.h"

// Splits a script into steps, one per line that holds words, and separately compares shown text
// with a pattern containing inserts. Each step keeps its source line and number for error reports,
// and its words and quoted flags grow in step, so the same index serves both. Steps are appended
// as lines are read, so those before an unterminated quote remain in the vector when parsing
// returns false.
bool ParseDriverScript(const std::wstring& text, std::vector<DriverStep>* steps,
                       std::wstring* error) {
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        DriverStep step{lineNo, line, {}, {}};
        size_t i = 0;
        while (i < line.size()) {
            wchar_t c = line[i];
            if (c == L' ' || c == L'\t') {
                ++i;
            } else if (c == L'#' && step.words.empty()) {
                break;
            } else if (c == L'"') {
                std::wstring word;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    wchar_t d = line[i++];
                    if (d == L'"') {
                        closed = true;
                        break;
                    }
                    if (d == L'\\' && i < line.size()) {
                        wchar_t e = line[i++];
                        // \n becomes a line break; any other escaped character stands for itself,
                        // so \" does not end the word.
                        word += e == L'n' ? L'\n' : e;
                    } else {
                        word += d;
                    }
                }
                if (!closed) {
                    *error = L"line " + std::to_wstring(lineNo) + L": unterminated quoted text";
                    return false;
                }
                step.words.push_back(word);
                step.quoted.push_back(true);
            } else {
                size_t start = i;
                while (i < line.size() && line[i] != L' ' && line[i] != L'\t')
                    ++i;
                step.words.push_back(line.substr(start, i - start));
                step.quoted.push_back(false);
            }
        }
        if (!step.words.empty()) steps->push_back(step);
        if (end == text.size()) break;
    }
    return true;
}

// The whole of found must match. An insert may stand for no text, and a repeated %1 need not match
// the same text twice.
bool MatchWithInserts(const std::wstring& pattern, const std::wstring& found) {
    // Classic wildcard matching with "%1".."%9" as the wildcard, iterative with backtracking.
    size_t p = 0, f = 0, starP = std::wstring::npos, starF = 0;
    auto isInsert = [&](size_t at) {
        return at + 1 < pattern.size() && pattern[at] == L'%' && pattern[at + 1] >= L'1' &&
               pattern[at + 1] <= L'9';
    };
    while (f < found.size()) {
        if (p < pattern.size() && isInsert(p)) {
            starP = p;
            p += 2;
            starF = f;
        } else if (p < pattern.size() && pattern[p] == found[f]) {
            ++p;
            ++f;
        } else if (starP != std::wstring::npos) {
            // Let the latest insert swallow one more character and retry: for "%1?" against "a?",
            // the insert first takes nothing, then "a", and "?" matches.
            p = starP + 2;
            f = ++starF;
        } else {
            return false;
        }
    }
    // Inserts left over at the end match empty text.
    while (p < pattern.size() && isInsert(p))
        p += 2;
    return p == pattern.size();
}
